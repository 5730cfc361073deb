#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;

// The program's custom controls by class name ("CCircleProgressUI"): each
// name is registered with a creator that returns a new control. Layouts may
// use the registered name as a widget class.
class CControlFactory
{
public:
    using Creator = std::function<QWidget *(QWidget *parent)>;

    static CControlFactory &Instance();

    // Registers (or replaces) a creator; names compare exactly.
    void RegistControl(const QString &className, Creator creator);
    // A new control of that class, or null when the name is not registered.
    QWidget *CreateControl(const QString &className, QWidget *parent) const;
    bool Has(const QString &className) const;
    // Registered names in the order of registration.
    QStringList Names() const { return m_order; }

private:
    std::map<QString, Creator> m_creators;
    QStringList m_order;
};

// Registers the custom controls of this layer (the small controls and list
// elements), in the program's order of registration. The shell adds the
// panels and device pages of the other subsystems.
void RegisterUiControls();
