// The registry of widget kinds by skin type name ("node", "image", ...): a
// child record's "type" picks the creator that makes its widget.
#pragma once

#include "core/Text.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace skin {

class Widget;

class WidgetFactory {
public:
    using Creator = std::function<std::unique_ptr<Widget>()>;

    // The process's registry, with every widget kind of the program
    // registered on first use (register_widget_kinds).
    static WidgetFactory& shared();

    // Throws NodeAlreadyRegistered when the name is taken.
    void register_type(StringView name, Creator creator);
    // A new widget of that kind; throws NodeNotRegistered for an unknown name.
    std::unique_ptr<Widget> create(StringView name) const;
    bool has(StringView name) const { return m_creators.count(name) > 0; }
    // The names in order of registration.
    const std::vector<String>& names() const { return m_order; }

private:
    std::map<String, Creator, std::less<>> m_creators;
    std::vector<String> m_order;
};

// Registers the program's widget kinds in their fixed order.
void register_widget_kinds(WidgetFactory& factory);

}
