// A list model for the tests: items are built from the form "Item" of the
// same skin (20 pixels high, with the three item-state children), each named
// "row<N>" after the row it shows; activations are recorded.
#pragma once

#include "WidgetTestSupport.h"
#include "skin/VListWidget.h"

namespace widgettest {

inline skin::SkinNodeSource item_form()
{
    return node({ P::string(u"id", u"item"), P::point_value(u"design_size", { 0, 20 }) },
        { filling(u"node", u"#vlist_normal"), filling(u"node", u"#vlist_pressed"),
            filling(u"node", u"#vlist_selected") });
}

class RowModel : public skin::VListListener {
public:
    explicit RowModel(skin::Properties& skin) : m_skin(skin) { }

    std::unique_ptr<skin::Widget> create_item(skin::VListWidget&, int) override
    {
        ++created;
        auto item = std::make_unique<skin::Widget>();
        item->build_form(m_skin, u"Item");
        return item;
    }
    void fill_item(skin::VListWidget&, skin::Widget& item, int position) override
    {
        item.set_id(u"row" + text::number(position));
    }
    void item_activated(skin::VListWidget&, int position) override { activated.push_back(position); }

    int created { 0 };
    std::vector<int> activated;

private:
    skin::Properties& m_skin;
};

// Which state child of a row's item is shown: "n", "p", "s" or "?".
inline std::string state_of(skin::VListWidget& list, int row)
{
    skin::Widget* item = list.item_at(row);
    if (!item)
        return "-";
    std::string s;
    if (item->find(u"#vlist_normal")->visible())
        s += "n";
    if (item->find(u"#vlist_pressed")->visible())
        s += "p";
    if (item->find(u"#vlist_selected")->visible())
        s += "s";
    return s;
}

}
