#pragma once
// Segment digit cell: dark "8"s with the lit value drawn over them.
#include <QImage>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class M_DegitModel;

class M_Degit : public QWidget {
    Q_OBJECT
public:
    explicit M_Degit(QWidget* parent = nullptr);
    ~M_Degit() override;

    // Colours are 0x00BBGGRR.
    quint32 BaseForeColor() const;
    void SetBaseForeColor(quint32 c);
    quint32 DegitForeColor() const;
    void SetDegitForeColor(quint32 c);
    quint32 BackColor() const;
    void SetBackColor(quint32 c);
    qint16 Keta() const;
    void SetKeta(qint16 v);
    qint16 FillZero() const;
    void SetFillZero(qint16 v);
    qint16 ZeroMode() const;
    void SetZeroMode(qint16 v);
    qint16 Shift() const;
    void SetShift(qint16 v);
    qint16 DegitSize() const;
    void SetDegitSize(qint16 v);
    qint16 DegitStyle() const;
    void SetDegitStyle(qint16 v);
    QVariant Value() const; // an int or a QString, as stored
    void SetValue(const QVariant& v);
    bool UserSet() const;
    void SetUserSet(bool v);

    // The cell window's handle as the resource library takes it (its address).
    qintptr hwnd() const { return reinterpret_cast<qintptr>(static_cast<const QWidget*>(this)); }

    void ResetDegit(bool lit);
    qint32 ShowSetDlg();

    // Saved layout: the persisted properties that differ from their defaults,
    // by property name; loading stores them unchecked, without redraw or resize.
    QVariantMap SaveLayout() const;
    void LoadLayout(const QVariantMap& layout);

    // The model behind the cell and its persistent picture, for checks.
    const M_DegitModel& Model() const;
    const QImage& Picture() const;
    // A host that draws the cell larger or smaller (a zoomed board) has its
    // picture drawn at that size: the cell's size times `zoom`, rounded.
    double PictureZoom() const;
    void SetPictureZoom(double zoom);

signals:
    void DblClick();
    void PropertyChanged(const QString& name);
    // The picture or the cell's extent changed: a host that draws the cell
    // itself (a board of many cells) repaints it.
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Apply(int effects, const QString& name);
    void Redraw();

    struct Impl;
    Impl* d;
};
