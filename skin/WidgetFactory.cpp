/*
 * Keeps the name-to-creator map behind WidgetFactory: shared() builds one registry on first use
 * and fills it through register_widget_kinds, register_type rejects a taken name, and create()
 * runs the stored creator.
 */
#include "skin/WidgetFactory.h"

#include "skin/SkinErrors.h"
#include "skin/Widget.h"

namespace skin {

WidgetFactory& WidgetFactory::shared()
{
    static WidgetFactory factory = [] {
        WidgetFactory made;
        register_widget_kinds(made);
        return made;
    }();
    return factory;
}

void WidgetFactory::register_type(StringView name, Creator creator)
{
    if (has(name))
        throw NodeAlreadyRegistered(String(name));
    m_creators.emplace(String(name), std::move(creator));
    m_order.emplace_back(name);
}

std::unique_ptr<Widget> WidgetFactory::create(StringView name) const
{
    auto found = m_creators.find(name);
    if (found == m_creators.end())
        throw NodeNotRegistered(String(name));
    return found->second();
}

}
