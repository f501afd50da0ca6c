#pragma once
// Vertical dot-matrix stop-name scroller.
#include <QVariantMap>
#include <QWidget>

class ChimeiEngine;
enum class DotScript;

class ChimeiCtl_B : public QWidget {
    Q_OBJECT
public:
    explicit ChimeiCtl_B(QWidget* parent = nullptr);
    ~ChimeiCtl_B() override;

    // Returns at once; names of seven or more characters scroll on a timer.
    void SetChimei(const QString& name);
    // A name in Chinese or Korean, drawn in faces of its script.
    void SetChimei(const QString& name, DotScript script);
    void Refresh();
    // Draws one cell's text as dots at (x, y) of the strip; may replace the text.
    void DrawDot16(int x, int y, QString& text);

    quint32 BackColor() const; // 0x00BBGGRR
    void SetBackColor(quint32 c);
    quint32 ForeColor() const;
    void SetForeColor(quint32 c);
    qint16 Speed() const;
    void SetSpeed(qint16 v);
    qint32 ScrollStartWait() const;
    void SetScrollStartWait(qint32 v);
    qint16 Mode() const;
    void SetMode(qint16 v);
    qint16 Appearance() const;
    void SetAppearance(qint16 v);
    qint16 FontMode() const;
    void SetFontMode(qint16 v);
    bool FontBold() const;
    void SetFontBold(bool v);

    QVariantMap SaveLayout() const;
    void LoadLayout(const QVariantMap& layout);

    // The engine behind the control, and the strip top brought up to now.
    ChimeiEngine& Engine();
    double StripTop();

signals:
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Schedule();
    void Tick();

    struct Impl;
    Impl* d;
};
