#pragma once
#include "fare/Ports.h"

#include <QString>

class QWidget;

// Failure reports of the fare engine: the whole text, OK only.
class PanelMessages : public IMessages {
public:
    explicit PanelMessages(QWidget* owner = nullptr)
        : owner_(owner)
    {
    }
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void ShowFailure(const QString& text) override;

private:
    QWidget* owner_;
};
