/*
 * Keeps one shared table of control creators, looked up by exact class name.
 */
#include "ui/ControlFactory.h"

CControlFactory &CControlFactory::Instance()
{
    static CControlFactory instance;
    return instance;
}

void CControlFactory::RegistControl(const QString &className, Creator creator)
{
    // Replacing a creator keeps the name's first place in Names().
    if (!m_creators.contains(className))
        m_order.append(className);
    m_creators[className] = std::move(creator);
}

QWidget *CControlFactory::CreateControl(const QString &className, QWidget *parent) const
{
    const auto it = m_creators.find(className);
    // A name registered with an empty creator also yields null.
    return it != m_creators.end() && it->second ? it->second(parent) : nullptr;
}

bool CControlFactory::Has(const QString &className) const
{
    return m_creators.contains(className);
}
