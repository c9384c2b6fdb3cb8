/*
 * Implements the base widget tree. Each widget owns its children and knows its parent, and
 * inherited visibility and enabled flags are pushed down the tree when they change. Layout runs
 * per axis: preferred sizes are computed lazily and cached until invalidate_layout clears them up
 * to the root. place_horizontal then place_vertical position a widget and let it lay out its
 * children by anchor and borders. Painting goes from paint to draw to the children, optionally
 * through a per-widget cached surface blended onto the canvas, and widgets are built from skin
 * records through the widget and animation factories.
 */
#include "skin/Widget.h"

#include "core/Log.h"
#include "skin/Painter.h"
#include "skin/WidgetFactory.h"

#include <algorithm>
#include <atomic>

namespace skin {

namespace {

// Counts widgets constructed minus widgets destroyed, readable from any thread through live_count.
std::atomic<int> live_widgets { 0 };

// Four screens of 960 x 1280.
constexpr int64_t max_cache_pixels = 4 * 960 * 1280;

String pair_text(int a, int b)
{
    return text::number(a) + u"," + text::number(b);
}

}

Widget::Widget()
{
    ++live_widgets;
}

Widget::~Widget()
{
    // Children go first, while this widget is still whole.
    m_children.clear();
    --live_widgets;
}

int Widget::live_count()
{
    return live_widgets.load();
}

Widget* Widget::root()
{
    Widget* w = this;
    // Climbs parent links until a widget has no parent.
    while (w->m_parent)
        w = w->m_parent;
    return w;
}

void Widget::load(const Properties& skin, NodeRecord record)
{
    m_id = skin.string_property(record, u"id");
    m_anchor_x = parse_scale_mode(skin.string_property(record, u"anchor_x"), ScaleMode::BOTH_SIDE);
    m_anchor_y = parse_scale_mode(skin.string_property(record, u"anchor_y"), ScaleMode::BOTH_SIDE);
    // Borders and cache settings are read only when the record has entries in those tables;
    // otherwise earlier values stay.
    if (skin.has_entries(record, PropertyTable::point)) {
        m_border_min = skin.point_property(record, u"border_min", {});
        m_design_size = skin.point_property(record, u"design_size", {});
        m_border_max = skin.point_property(record, u"border_max", {});
    }
    if (skin.has_entries(record, PropertyTable::integer) || skin.has_entries(record, PropertyTable::font)) {
        m_cache = skin.int_property(record, u"cache", 0) != 0;
        // Turning the cache on marks it undrawn, so the first paint fills it.
        if (m_cache) {
            m_cache_op = make_cache_op(skin.int_property(record, u"cache_alpha", -1));
            m_cache_drawn = false;
        }
    }
    const int count = skin.child_count(record);
    m_children.reserve(m_children.size() + static_cast<size_t>(count));
    const WidgetFactory& factory = WidgetFactory::shared();
    // Children are appended after any existing ones, and each child's type picks its class through
    // the widget factory.
    for (int i = 0; i < count; ++i) {
        NodeRecord child_record = skin.child(record, i);
        std::unique_ptr<Widget> child = factory.create(skin.string_property(child_record, u"type"));
        child->load(skin, child_record);
        add_child(std::move(child));
    }
    String animation = skin.string_property(record, u"visibility_animation");
    if (!animation.empty()) {
        // An unknown animation name leaves any current animation in place.
        if (auto made = AnimationFactory::shared().create(animation))
            m_animation = std::move(made);
    }
}

bool Widget::build_form(const Properties& skin, StringView form)
{
    // A missing form returns false and leaves the widget untouched.
    NodeRecord record = skin.find_form(form);
    if (!record)
        return false;
    clear_children();
    load(skin, record);
    // The cached sizes are cleared, and this widget and every ancestor are marked for layout.
    m_preferred_width = m_preferred_height = { -1, -1 };
    for (Widget* w = this; w; w = w->m_parent)
        w->m_layout_pending = true;
    mark_repaint();
    return true;
}

void Widget::add_child(std::unique_ptr<Widget> child, size_t position)
{
    if (!child)
        return;
    Widget* added = child.get();
    added->m_parent = this;
    added->m_ancestors_visible = shown();
    added->m_ancestors_enabled = usable();
    // A position beyond the end appends, and the child inherits whether this widget is shown and
    // usable.
    m_children.insert(m_children.begin() + static_cast<ptrdiff_t>(std::min(position, m_children.size())),
        std::move(child));
    // Skipped only when nothing is cached here yet: a horizontal placement
    // sets layout pending but keeps the width pair, which the new child
    // makes stale.
    if (!m_layout_pending || m_preferred_width.preferred >= 0 || m_preferred_height.preferred >= 0)
        invalidate_layout();
}

std::unique_ptr<Widget> Widget::remove_child(Widget* child)
{
    // Ownership goes back to the caller, with the child detached and any capture on it cleared; a
    // pointer that is not a child gives null.
    auto found = std::find_if(m_children.begin(), m_children.end(), [child](auto& c) { return c.get() == child; });
    if (found == m_children.end())
        return nullptr;
    if (m_captured_child == child)
        m_captured_child = nullptr;
    invalidate_layout();
    std::unique_ptr<Widget> out = std::move(*found);
    m_children.erase(found);
    out->m_parent = nullptr;
    mark_repaint();
    return out;
}

void Widget::clear_children()
{
    // Capture is dropped first because it points at a child about to be destroyed.
    m_captured_child = nullptr;
    // One by one in order, each detached before it is destroyed.
    for (auto& child : m_children) {
        child->m_parent = nullptr;
        child.reset();
    }
    m_children.clear();
}

Widget* Widget::find(StringView id)
{
    // All direct children are checked before any is searched deeply, so a direct child wins over a
    // deeper widget with the same id. This widget itself is never matched.
    for (auto& child : m_children)
        if (child->m_id == id)
            return child.get();
    for (auto& child : m_children)
        if (Widget* found = child->find(id))
            return found;
    return nullptr;
}

void Widget::dump(int depth) const
{
    dump_lines(depth, [](const String& line) { os::get_log() << line; });
}

void Widget::dump_lines(int depth, const std::function<void(const String&)>& line) const
{
    // Writes one line per widget, indented by one tab per depth, with children after their parent.
    String text(static_cast<size_t>(std::max(depth, 0)), u'\t');
    text += u"{" + m_id + u"} position=" + pair_text(m_x, m_y) + u" size=" + pair_text(m_width, m_height)
        + u" design_size=" + pair_text(m_design_size.x, m_design_size.y) + u" rs.size="
        + pair_text(m_render_surface.size().width, m_render_surface.size().height) + u"\n";
    line(text);
    for (auto& child : m_children)
        child->dump_lines(depth + 1, line);
}

void Widget::set_anchor(Axis axis, ScaleMode mode)
{
    (axis == Axis::horizontal ? m_anchor_x : m_anchor_y) = mode;
    invalidate_layout();
}

void Widget::set_borders(Point border_min, Point design_size, Point border_max)
{
    m_border_min = border_min;
    m_design_size = design_size;
    m_border_max = border_max;
    invalidate_layout();
}

// Visibility and enabled state -------------------------------------------------

void Widget::set_visible(bool visible)
{
    if (m_visible == visible)
        return;
    const bool was_shown = shown();
    m_visible = visible;
    // The animation starts after the flag changes, as VisibilityAnimation::start expects.
    if (m_animation)
        m_animation->start(*this, visible);
    // shown_changed fires only when shown() itself flips.
    if (was_shown != shown())
        shown_changed(shown());
    for (auto& child : m_children)
        child->set_ancestors_visible(shown());
    mark_repaint();
    if (m_parent)
        m_parent->invalidate_layout();
}

void Widget::set_ancestors_visible(bool value)
{
    // The walk stops at any subtree whose flag already has the value.
    if (m_ancestors_visible == value)
        return;
    const bool was_shown = shown();
    m_ancestors_visible = value;
    if (was_shown != shown())
        shown_changed(shown());
    for (auto& child : m_children)
        child->set_ancestors_visible(shown());
}

void Widget::shown_changed(bool shown)
{
    if (!shown) {
        // A hidden widget keeps no pixels; its cache is drawn anew when it
        // shows again.
        m_render_surface.recreate({ 0, 0 });
        m_cache_drawn = false;
        // Pointer capture is released along with the pixels.
        release_capture();
    }
}

void Widget::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    const bool was_usable = usable();
    m_enabled = enabled;
    if (was_usable != usable())
        usable_changed(usable());
    // Children learn the combined state, not just this widget's flag.
    for (auto& child : m_children)
        child->set_ancestors_enabled(usable());
    mark_repaint();
}

void Widget::set_ancestors_enabled(bool value)
{
    if (m_ancestors_enabled == value)
        return;
    const bool was_usable = usable();
    m_ancestors_enabled = value;
    if (was_usable != usable())
        usable_changed(usable());
    for (auto& child : m_children)
        child->set_ancestors_enabled(usable());
}

void Widget::usable_changed(bool) { }

void Widget::set_text_by_id(StringView id, StringView text)
{
    for (auto& child : m_children)
        child->set_text_by_id(id, text);
}

void Widget::tick(double elapsed)
{
    // A running animation forces a repaint on every tick; children tick even when this widget is
    // hidden.
    if (m_animation && m_animation->running()) {
        m_animation->tick(*this, elapsed);
        mark_repaint();
    }
    for (auto& child : m_children)
        child->tick(elapsed);
}

// Layout -----------------------------------------------------------------------

void Widget::invalidate_layout()
{
    // Clears the cached preferred sizes here and on every ancestor, since each ancestor's
    // preference can include this one's.
    for (Widget* w = this; w; w = w->m_parent) {
        w->m_preferred_width = w->m_preferred_height = { -1, -1 };
        w->m_layout_pending = true;
    }
}

void Widget::mark_repaint()
{
    for (Widget* w = this; w; w = w->m_parent)
        w->m_needs_repaint = true;
}

void Widget::place_horizontal(int x, int width)
{
    // Skips only when nothing changed and no layout is pending.
    if (x == m_x && width == m_width && !m_layout_pending)
        return;
    m_x = x;
    m_width = width;
    // Layout is left pending so the following place_vertical runs even when y and height are
    // unchanged.
    m_layout_pending = true;
    invalidate_preferred_height();
    mark_repaint();
    if (m_listener)
        m_listener->horizontal_placement_changed(*this);
    layout_horizontal();
}

void Widget::place_vertical(int y, int height)
{
    if (y == m_y && height == m_height && !m_layout_pending)
        return;
    m_y = y;
    m_height = height;
    // Clearing the flag ends the placement pass for this widget.
    m_layout_pending = false;
    mark_repaint();
    if (m_listener)
        m_listener->vertical_placement_changed(*this);
    layout_vertical();
}

void Widget::place(Axis axis, int position, int extent)
{
    if (axis == Axis::horizontal)
        place_horizontal(position, extent);
    else
        place_vertical(position, extent);
}

void Widget::layout_horizontal()
{
    free_layout(Axis::horizontal);
}

void Widget::layout_vertical()
{
    free_layout(Axis::vertical);
}

void Widget::free_layout(Axis axis)
{
    // Each child is sized and offset within this widget's extent by its anchor mode, its leading
    // and trailing borders and its preferred size. Positions are absolute: start plus offset.
    const int start = axis == Axis::horizontal ? m_x : m_y;
    const int room = axis == Axis::horizontal ? m_width : m_height;
    for (auto& child : m_children) {
        const ScaleMode mode = child->anchor(axis);
        const int leading = component(child->m_border_min, axis);
        const int trailing = component(child->m_border_max, axis);
        const PreferredPair pair = child->preferred(axis);
        const int size = axis_size(mode, leading, pair.preferred, trailing, room);
        const int offset = axis_offset(mode, leading, size, trailing, room);
        child->place(axis, start + offset, size);
    }
}

PreferredPair Widget::preferred_width()
{
    // A negative preferred value marks the cache as empty.
    if (m_preferred_width.preferred < 0) {
        PreferredPair pair;
        compute_preferred(Axis::horizontal, pair);
        m_preferred_width = pair;
    }
    return m_preferred_width;
}

PreferredPair Widget::preferred_height()
{
    if (m_preferred_height.preferred < 0) {
        PreferredPair pair;
        compute_preferred(Axis::vertical, pair);
        m_preferred_height = pair;
    }
    return m_preferred_height;
}

void Widget::compute_preferred(Axis axis, PreferredPair& pair)
{
    base_preferred(axis, pair);
}

void Widget::base_preferred(Axis axis, PreferredPair& pair)
{
    // The pair grows to the design size and to what each child needs with its borders. The minimum
    // keeps the child's slack, e.g. a child preferring 100 with minimum 60 that needs 120 with
    // borders adds a minimum of 80.
    const int design = component(m_design_size, axis);
    pair.preferred = std::max(pair.preferred, design);
    pair.minimum = std::max(pair.minimum, design);
    for (auto& child : m_children) {
        const PreferredPair p = child->preferred(axis);
        const int required = required_extent(child->anchor(axis), component(child->m_border_min, axis),
            p.preferred, component(child->m_border_max, axis));
        pair.preferred = std::max(pair.preferred, required);
        pair.minimum = std::max(pair.minimum, p.minimum + required - p.preferred);
    }
}

// Painting ---------------------------------------------------------------------

void Widget::paint(RenderSurface& canvas, Point origin)
{
    // A running animation paints instead of the widget and still clears the repaint flag.
    if (m_animation && m_animation->running()) {
        m_animation->paint(*this, canvas, origin);
        m_needs_repaint = false;
        return;
    }
    // A hidden widget draws nothing but still has its repaint flag cleared.
    if (shown()) {
        // A cache as large as a hostile skin may ask for is not worth its
        // memory: such a widget draws straight onto the canvas.
        const bool cache_fits = static_cast<int64_t>(m_width) * m_height <= max_cache_pixels;
        if (m_cache && m_cache_op && cache_fits) {
            // The cache is redrawn when marked for repaint, never drawn, or resized. It is cleared
            // to key_pixel, drawn at its own origin, then blended onto the canvas through
            // m_cache_op.
            if (m_needs_repaint || !m_cache_drawn || m_render_surface.size() != size()) {
                m_render_surface.recreate(size());
                // When no surface could be made, nothing is drawn or blended this time.
                if (Surface16* surface = m_render_surface.surface()) {
                    surface->clear(key_pixel);
                    draw(m_render_surface, { 0, 0 });
                    m_cache_drawn = true;
                }
            }
            if (const Surface16* surface = m_render_surface.surface())
                blit(canvas, origin, *surface, surface->bounds(), *m_cache_op);
        } else {
            draw(canvas, origin);
        }
    }
    m_needs_repaint = false;
}

void Widget::draw(RenderSurface& canvas, Point origin)
{
    paint_children(canvas, origin);
}

void Widget::paint_children(RenderSurface& canvas, Point origin)
{
    // Child positions share this widget's coordinates, so each child is painted at origin plus its
    // offset from this widget.
    for (auto& child : m_children)
        child->paint(canvas, origin + (child->position() - position()));
}

// Binding ----------------------------------------------------------------------

void build_form_or_throw(Widget& root, const Properties& skin, StringView form)
{
    // A missing form becomes NodeNotFoundInSkin carrying the form's name.
    if (!root.build_form(skin, form))
        throw NodeNotFoundInSkin(String(form));
}

Widget& find_or_throw(Widget& root, StringView id)
{
    Widget* found = root.find(id);
    // A missing id throws NodeNotFound with the root's id and the id searched for.
    if (!found)
        throw NodeNotFound(root.id(), String(id));
    return *found;
}

}
