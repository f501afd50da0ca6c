/*
 * Builds the sliders, check box and trial line in code and reads them back into a SpeechParams.
 * The widgets hold the edited values: Params() collects them on demand, so the trial button speaks
 * with settings not yet accepted. OK and Cancel only set the dialog's result; Params() returns the
 * same values after either.
 */
#include "frame/SpeechDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The range is set before the value because a slider clamps to its range, at first 0 to 99: a rate
// of 180 set too early would be cut to 99.
QSlider* Slider(int low, int high, int value, QLabel* shown, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setMinimumWidth(200);
    // The first text is set by hand, since the connection below is made after setValue and misses
    // that change.
    shown->setText(QString::number(value));
    shown->setMinimumWidth(30);
    QObject::connect(
        s, &QSlider::valueChanged, shown, [shown](int v) { shown->setText(QString::number(v)); });
    return s;
}

// The row's layout makes slider and label children of the row, replacing the parent they were
// created with.
QWidget* Row(QSlider* slider, QLabel* shown, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(slider);
    h->addWidget(shown);
    return row;
}

} // namespace

SpeechDialog::SpeechDialog(const SpeechParams& params,
    std::function<void(const QString&, const SpeechParams&)> tryVoice, QWidget* owner, const QString& title)
    : QDialog(owner)
    , tryVoice_(std::move(tryVoice))
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("SpeechDialog"));
    auto* form = new QFormLayout;
    auto* rateShown = new QLabel(this);
    auto* pitchShown = new QLabel(this);
    auto* volumeShown = new QLabel(this);
    rate = Slider(80, 450, params.rate, rateShown, this);
    pitch = Slider(0, 100, params.pitch, pitchShown, this);
    volume = Slider(0, 200, params.volume, volumeShown, this);
    rate->setObjectName(QStringLiteral("rate"));
    pitch->setObjectName(QStringLiteral("pitch"));
    volume->setObjectName(QStringLiteral("volume"));
    form->addRow(QStringLiteral("速さ"), Row(rate, rateShown, this));
    form->addRow(QStringLiteral("高さ"), Row(pitch, pitchShown, this));
    form->addRow(QStringLiteral("音量"), Row(volume, volumeShown, this));
    // After each announcement its English, where the route has English names.
    english = new QCheckBox(QStringLiteral("英語放送"), this);
    english->setObjectName(QStringLiteral("english"));
    english->setToolTip(QStringLiteral("日本語の放送のあとに英語の放送を続ける (路線に英語名があるとき)"));
    english->setChecked(params.english);
    form->addRow(QString(), english);

    tryLine = new QLineEdit(QStringLiteral("次は、市役所前です。"), this);
    tryLine->setObjectName(QStringLiteral("tryLine"));
    tryButton = new QPushButton(QStringLiteral("試聴"), this);
    tryButton->setObjectName(QStringLiteral("tryButton"));
    // Push buttons in a dialog are auto-default, so this one would take Enter while it has the
    // focus. Switched off, Enter stays with OK.
    tryButton->setAutoDefault(false);
    connect(tryButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callback the button does nothing.
        if (tryVoice_)
            tryVoice_(tryLine->text(), Params());
    });
    auto* tryRow = new QHBoxLayout;
    tryRow->addWidget(tryLine, 1);
    tryRow->addWidget(tryButton);

    ok = new QPushButton(QStringLiteral("OK"), this);
    cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* v = new QVBoxLayout(this);
    // The three inner layouts were made without a parent; adding them here gives them to the
    // dialog.
    v->addLayout(form);
    v->addLayout(tryRow);
    v->addLayout(buttons);
}

SpeechParams SpeechDialog::Params() const
{
    SpeechParams p;
    p.rate = rate->value();
    p.pitch = pitch->value();
    p.volume = volume->value();
    p.english = english->isChecked();
    return p;
}
