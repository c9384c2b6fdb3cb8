// The base of every object built from a skin node: its place in the tree
// (owned children, non-owning parent), what the skin says about its placement
// (scale modes, margins, design size), the state flags, the rectangle layout
// gave it, its render surface and cache. A plain "node" is a Widget; the
// other kinds derive from it, extend load() with their own properties and
// replace draw() and the layout hooks where they differ.
//
// Layout is driven top-down: the parent's layout_horizontal() places every
// child with place_horizontal(), which lays out that child's children only
// when its rectangle changed or a layout is pending; the vertical pass
// follows. Preferred sizes are computed lazily and cached until a descendant
// is added or removed or the form is rebuilt (the height also when the width
// or horizontal position changes).
//
// Painting: paint() draws the widget (from its cache when "cache" is set) and
// its children, each at origin + (child position - own position).
#pragma once

#include "core/Text.h"
#include "skin/Geometry.h"
#include "skin/InputEvent.h"
#include "skin/PixelOp.h"
#include "skin/Properties.h"
#include "skin/RenderSurface.h"
#include "skin/ScaleMode.h"
#include "skin/SkinErrors.h"
#include "skin/SkinFile.h"
#include "skin/VisibilityAnimation.h"
#include "skin/WidgetListener.h"

#include <functional>
#include <memory>
#include <vector>

namespace skin {

// A preferred extent and the minimum extent on one axis; -1 marks a cache
// that has not been computed.
struct PreferredPair {
    int preferred { 0 };
    int minimum { 0 };
    friend bool operator==(PreferredPair, PreferredPair) = default;
};

enum class Axis { horizontal, vertical };

class Widget {
public:
    Widget();
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Widgets alive in this process.
    static int live_count();

    // Reads the node's own properties and builds its children from the
    // record. Kinds call this first and then read their own. Throws
    // NodeNotRegistered for a child of an unknown or missing type (the form is
    // then left partly built).
    virtual void load(const Properties& skin, NodeRecord record);
    // Builds the named form into this widget: false (nothing changed) when
    // the skin has no such form; otherwise the old children go, the form's
    // record is loaded into this widget and its layout is invalidated.
    bool build_form(const Properties& skin, StringView form);

    // Takes ownership of child and inserts it at position (clamped to the end).
    void add_child(std::unique_ptr<Widget> child, size_t position);
    void add_child(std::unique_ptr<Widget> child) { add_child(std::move(child), m_children.size()); }
    // Takes child out of the tree and hands it back (null when it is not a child).
    std::unique_ptr<Widget> remove_child(Widget* child);
    // Destroys every child.
    void clear_children();
    // Depth first: the direct children in order, then inside each child in
    // order. The widget itself is not compared. Null when nobody has that id.
    Widget* find(StringView id);

    // One line per widget: depth tabs, "{id} position=X,Y size=W,H
    // design_size=W,H rs.size=W,H"; children at depth + 1.
    void dump(int depth) const;
    void dump_lines(int depth, const std::function<void(const String&)>& line) const;

    const String& id() const { return m_id; }
    void set_id(StringView id) { m_id = String(id); }
    Widget* parent() const { return m_parent; }
    Widget* root();
    WidgetListener* listener() const { return m_listener; }
    void set_listener(WidgetListener* listener) { m_listener = listener; }
    const std::vector<std::unique_ptr<Widget>>& children() const { return m_children; }
    Widget* captured_child() const { return m_captured_child; }
    void set_captured_child(Widget* child) { m_captured_child = child; }

    ScaleMode anchor(Axis axis) const { return axis == Axis::horizontal ? m_anchor_x : m_anchor_y; }
    void set_anchor(Axis axis, ScaleMode mode);
    Point border_min() const { return m_border_min; }
    Point border_max() const { return m_border_max; }
    Point design_size() const { return m_design_size; }
    void set_borders(Point border_min, Point design_size, Point border_max);
    // The child's share weight inside a table ("table_ratio"; 0 without).
    int table_ratio() const { return m_table_ratio; }
    void set_table_ratio(int ratio) { m_table_ratio = ratio; }

    bool visible() const { return m_visible; }
    bool ancestors_visible() const { return m_ancestors_visible; }
    // Visible itself and every ancestor visible.
    bool shown() const { return m_visible && m_ancestors_visible; }
    bool enabled() const { return m_enabled; }
    bool ancestors_enabled() const { return m_ancestors_enabled; }
    bool usable() const { return m_enabled && m_ancestors_enabled; }
    bool needs_repaint() const { return m_needs_repaint; }
    bool layout_pending() const { return m_layout_pending; }

    // Shows or hides the widget: descendants learn their ancestors'
    // visibility, a hidden widget frees its render surface, the widget and
    // its ancestors repaint and the parent lays out again. With a visibility
    // animation the change is animated.
    virtual void set_visible(bool visible);
    virtual void set_enabled(bool enabled);

    // Offered to a form's root: every widget passes it on to its children;
    // text kinds whose id matches take the text.
    virtual void set_text_by_id(StringView id, StringView text);
    // One frame step of elapsed seconds: a running visibility animation
    // advances; kinds that move on their own extend it. Passed to children.
    virtual void tick(double elapsed);

    Rect rect() const { return { m_x, m_y, m_width, m_height }; }
    Point position() const { return { m_x, m_y }; }
    Size size() const { return { m_width, m_height }; }

    // Layout (see the top of this file).
    void place_horizontal(int x, int width);
    void place_vertical(int y, int height);
    void place(Axis axis, int position, int extent);
    virtual void layout_horizontal();
    virtual void layout_vertical();
    PreferredPair preferred_width();
    PreferredPair preferred_height();
    PreferredPair preferred(Axis axis) { return axis == Axis::horizontal ? preferred_width() : preferred_height(); }
    // Drops both preferred-size caches and sets layout pending here and on
    // every ancestor.
    void invalidate_layout();
    // Sets needs-repaint here and on every ancestor.
    void mark_repaint();

    // Painting (see the top of this file).
    void paint(RenderSurface& canvas, Point origin);
    // The widget's own drawing and its children's at origin, bypassing its
    // cache and animation (what an animation snapshots).
    void paint_content(RenderSurface& canvas, Point origin) { draw(canvas, origin); }
    bool cached() const { return m_cache; }
    RenderSurface& render_surface() { return m_render_surface; }
    const RenderSurface& render_surface() const { return m_render_surface; }
    VisibilityAnimation* animation() const { return m_animation.get(); }
    void set_animation(std::unique_ptr<VisibilityAnimation> animation) { m_animation = std::move(animation); }
    std::unique_ptr<VisibilityAnimation> take_animation() { return std::move(m_animation); }
    // Draws the widget and its children at origin whether or not it is
    // shown (the snapshot an animation moves).
    void draw_snapshot(RenderSurface& canvas, Point origin) { draw(canvas, origin); }

    // Input (skin/WidgetInput.cpp) --------------------------------------------
    // Whether point (form coordinates) lies on the widget.
    virtual bool hit_test(Point point) const;
    // Presses and releases; true when taken. The base routes them to the
    // children with pointer capture.
    virtual bool pointer(const PointerEvent& event);
    // Moves while the stylus is down; the base follows the capture chain.
    virtual bool pointer_move(const PointerEvent& event);
    // The base offers the key to the visible children in order.
    virtual bool key(const KeyEvent& event);
    // Sends the captured child a release (all fields clear) and drops the capture.
    void release_capture();

protected:
    // The widget's own drawing at origin; the base paints the children.
    virtual void draw(RenderSurface& canvas, Point origin);
    void paint_children(RenderSurface& canvas, Point origin);
    // Fills the preferred pair on an axis; the base rule raises both numbers
    // to the design size and to what every child requires.
    virtual void compute_preferred(Axis axis, PreferredPair& pair);
    void base_preferred(Axis axis, PreferredPair& pair);
    // Places every child on the axis inside this widget's rectangle by its
    // own scale mode and margins.
    void free_layout(Axis axis);
    // The widget's effective visibility (shown()) changed.
    virtual void shown_changed(bool shown);
    // The widget's effective enabled state (usable()) changed.
    virtual void usable_changed(bool usable);

    static int component(Point p, Axis axis) { return axis == Axis::horizontal ? p.x : p.y; }

private:
    void set_ancestors_visible(bool value);
    void set_ancestors_enabled(bool value);
    void invalidate_preferred_height() { m_preferred_height = { -1, -1 }; }

    std::unique_ptr<VisibilityAnimation> m_animation;
    String m_id;
    Widget* m_parent { nullptr };
    WidgetListener* m_listener { nullptr };
    ScaleMode m_anchor_x { ScaleMode::BOTH_SIDE };
    ScaleMode m_anchor_y { ScaleMode::BOTH_SIDE };
    Point m_border_min;
    Point m_design_size;
    PreferredPair m_preferred_width { -1, -1 };
    PreferredPair m_preferred_height { -1, -1 };
    Point m_border_max;
    bool m_visible { true };
    bool m_ancestors_visible { true };
    bool m_enabled { true };
    bool m_ancestors_enabled { true };
    bool m_needs_repaint { true };
    bool m_layout_pending { true };
    Widget* m_captured_child { nullptr };
    int m_x { 0 };
    int m_y { 0 };
    int m_width { 0 };
    int m_height { 0 };
    RenderSurface m_render_surface;
    bool m_cache { false };
    bool m_cache_drawn { false };
    std::unique_ptr<PixelOp> m_cache_op;
    int m_table_ratio { 0 };
    std::vector<std::unique_ptr<Widget>> m_children;
};

// What a screen does to bind a form: build it into root or throw
// NodeNotFoundInSkin.
void build_form_or_throw(Widget& root, const Properties& skin, StringView form);
// The widget with that id under root, or throw NodeNotFound.
Widget& find_or_throw(Widget& root, StringView id);
template<typename Kind>
Kind& find_or_throw(Widget& root, StringView id)
{
    Widget& found = find_or_throw(root, id);
    auto* kind = dynamic_cast<Kind*>(&found);
    if (!kind)
        throw NodeNotFound(root.id(), String(id));
    return *kind;
}

}
