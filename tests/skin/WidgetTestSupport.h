// Forms for the widget tests: a skin written in memory, built into a root
// widget and laid out at a size, plus small node makers and a recorder of
// what listeners hear.
#pragma once

#include "SkinTestSupport.h"
#include "skin/ButtonWidget.h"
#include "skin/Widget.h"

#include <string>
#include <vector>

namespace widgettest {

using skintest::node;
using P = skin::SkinProperty;

// A widget of type at (x, y) with size (w, h) inside its parent, kept at its
// design size in the parent's top-left corner.
inline skin::SkinNodeSource placed(StringView type, StringView id, skin::Rect r,
    std::vector<skin::SkinProperty> more = {}, std::vector<skin::SkinNodeSource> children = {})
{
    std::vector<skin::SkinProperty> props { P::string(u"type", type), P::string(u"id", id),
        P::string(u"anchor_x", u"MIN_SIDE"), P::string(u"anchor_y", u"MIN_SIDE"),
        P::point_value(u"border_min", { r.x, r.y }), P::point_value(u"design_size", { r.width, r.height }) };
    props.insert(props.end(), more.begin(), more.end());
    return node(std::move(props), std::move(children));
}

// A widget filling its parent.
inline skin::SkinNodeSource filling(StringView type, StringView id, std::vector<skin::SkinProperty> more = {},
    std::vector<skin::SkinNodeSource> children = {})
{
    std::vector<skin::SkinProperty> props { P::string(u"type", type), P::string(u"id", id) };
    props.insert(props.end(), more.begin(), more.end());
    return node(std::move(props), std::move(children));
}

class Form {
public:
    // Builds form "Form" (with the given children) at w x h; other top-level
    // nodes (item forms, plain nodes) may be given.
    explicit Form(std::vector<skin::SkinNodeSource> children, skin::Size size = { 100, 100 },
        std::vector<String> fonts = { u"12 0 0 0 DejaVu Sans" }, std::vector<skin::SkinProperty> root_props = {},
        std::vector<std::pair<String, skin::SkinNodeSource>> other_nodes = {})
    {
        skin::SkinSource source;
        source.fonts = std::move(fonts);
        root_props.push_back(P::string(u"id", u"root"));
        source.nodes.push_back({ u"Form", node(root_props, std::move(children)) });
        for (auto& other : other_nodes)
            source.nodes.push_back(std::move(other));
        EXPECT_TRUE(skintest::load(m_skin, source, m_resources));
        EXPECT_TRUE(root.build_form(m_skin, u"Form"));
        place(size);
    }

    void place(skin::Size size)
    {
        root.place_horizontal(0, size.width);
        root.place_vertical(0, size.height);
    }

    template<typename Kind = skin::Widget>
    Kind& get(StringView id)
    {
        return skin::find_or_throw<Kind>(root, id);
    }

    skin::Properties& skin() { return m_skin; }

    skin::Widget root;

private:
    skintest::MemoryResources m_resources;
    skin::Properties m_skin;
};

inline std::string point_text(skin::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Writes every report of the buttons it listens to as one line.
class ButtonLog : public skin::ButtonListener {
public:
    void clicked(skin::ButtonWidget& b, skin::Point p) override { add(b, "clicked " + point_text(p)); }
    void pressed_changed(skin::ButtonWidget& b, skin::Point p, bool cancelled) override
    {
        add(b, std::string(b.pressed() ? "down " : "up ") + point_text(p) + (cancelled ? " cancelled" : ""));
    }
    void dragged(skin::ButtonWidget& b, skin::Point p, skin::Point d) override
    {
        add(b, "dragged " + point_text(p) + " by " + point_text(d));
    }
    std::vector<std::string> lines;

private:
    void add(skin::ButtonWidget& b, const std::string& what) { lines.push_back(text::to_utf8(b.id()) + " " + what); }
};

}
