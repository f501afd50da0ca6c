#pragma once
// "音声の調節": the voice's speed, pitch and volume, with a line to try it.
#include "sound/SpeechApi.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class SpeechDialog : public QDialog {
    Q_OBJECT
public:
    // `tryVoice` speaks a line with the values shown.
    SpeechDialog(const SpeechParams& params,
        std::function<void(const QString&, const SpeechParams&)> tryVoice, QWidget* owner,
        const QString& title);

    SpeechParams Params() const;

    QSlider* rate = nullptr;
    QSlider* pitch = nullptr;
    QSlider* volume = nullptr;
    QLineEdit* tryLine = nullptr;
    QPushButton* tryButton = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    std::function<void(const QString&, const SpeechParams&)> tryVoice_;
};
