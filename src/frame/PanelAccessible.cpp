/*
 * Lets assistive tools read and set an HScrollBar through its own Value and SetValue instead of
 * the slider position. Once Install has registered Factory, Qt calls it when it needs an
 * accessible interface for an object.
 */
#include "frame/PanelAccessible.h"

#include "frame/frmCtl.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class ScrollBarValue : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScrollBarValue(HScrollBar* bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar)
    {
    }
    // The cast holds because Factory creates this class for an HScrollBar only.
    HScrollBar* Bar() const { return static_cast<HScrollBar*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The base class does not know of the value interface added here, so it must be handed out
        // explicitly.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return Bar()->Value(); }
    void setCurrentValue(const QVariant& value) override { Bar()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return Bar()->singleStep(); }
};

QAccessibleInterface* Factory(const QString&, QObject* o)
{
    if (auto* bar = qobject_cast<HScrollBar*>(o))
        return new ScrollBarValue(bar);
    // Null leaves other objects to Qt's remaining factories.
    return nullptr;
}

} // namespace

void PanelAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
