#pragma once
// "音声の調節": the voice's speed, pitch and volume, whether announcements
// are followed by their English, and a line to try the voice.
#include "sound/SpeechApi.h"

#include <QDialog>
#include <functional>

class QCheckBox;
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
    QCheckBox* english = nullptr; // "英語放送"
    QLineEdit* tryLine = nullptr;
    QPushButton* tryButton = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    std::function<void(const QString&, const SpeechParams&)> tryVoice_;
};
