// The node tree built from a skin: kinds made by type name, the lookup
// order of find, the errors a screen raises, the flags a child inherits, and
// the dump lines.
#include "skin/Widget.h"

#include "skin/ClipWidget.h"
#include "skin/ColorWidget.h"
#include "skin/ImageWidget.h"
#include "skin/ProgressWidget.h"
#include "skin/SkinErrors.h"
#include "skin/TableWidget.h"
#include "skin/WidgetFactory.h"
#include "tests/skin/SkinTestSupport.h"

#include <typeinfo>

namespace {

using skin::Point;
using skin::Widget;
using skintest::node;
using skintest::P;

// Appends type and id after the caller's extra properties; children pass through unchanged.
skin::SkinNodeSource typed(const char16_t* type, const char16_t* id, std::vector<skin::SkinNodeSource> children = {},
    std::vector<skin::SkinProperty> more = {})
{
    more.push_back(P::string(u"type", type));
    more.push_back(P::string(u"id", id));
    return node(std::move(more), std::move(children));
}

class WidgetTree : public ::testing::Test {
protected:
    // Loads source into the one m_skin at the default dpi; tests that call it more than once
    // reload the same Properties.
    void load(skin::SkinSource source)
    {
        ASSERT_TRUE(skintest::load(m_skin, source, m_resources));
    }
    skintest::MemoryResources m_resources;
    skin::Properties m_skin;
};

// typeid on the dereferenced widget compares the exact dynamic class, so a subclass would fail;
// htable and vtable share TableWidget and differ only in axis.
TEST_F(WidgetTree, BuildsEveryStaticKindByTypeName)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormKinds",
        node({ P::string(u"id", u"root") },
            { typed(u"node", u"n"), typed(u"color", u"c"), typed(u"image", u"i"), typed(u"htable", u"h"),
                typed(u"vtable", u"v"), typed(u"progress", u"p"), typed(u"clip", u"k") }) });
    load(s);
    Widget root;
    ASSERT_TRUE(root.build_form(m_skin, u"FormKinds"));
    // The root takes its id from the form record's own properties.
    EXPECT_EQ(root.id(), u"root");
    const struct {
        const char16_t* id;
        const std::type_info& kind;
    } cases[] = {
        { u"n", typeid(Widget) },
        { u"c", typeid(skin::ColorWidget) },
        { u"i", typeid(skin::ImageWidget) },
        { u"h", typeid(skin::TableWidget) },
        { u"v", typeid(skin::TableWidget) },
        { u"p", typeid(skin::ProgressWidget) },
        { u"k", typeid(skin::ClipWidget) },
    };
    for (const auto& c : cases) {
        Widget* w = root.find(c.id);
        ASSERT_TRUE(w) << text::to_utf8(c.id);
        EXPECT_EQ(typeid(*w), c.kind) << text::to_utf8(c.id);
        EXPECT_EQ(w->parent(), &root);
    }
    EXPECT_EQ(dynamic_cast<skin::TableWidget*>(root.find(u"h"))->axis(), skin::Axis::horizontal);
    EXPECT_EQ(dynamic_cast<skin::TableWidget*>(root.find(u"v"))->axis(), skin::Axis::vertical);
}

// Each case puts a valid child before the bad one, which shows the build stops at the bad node
// instead of checking the whole form first; a missing type is reported as the empty name.
TEST_F(WidgetTree, UnknownOrMissingTypeRaisesNodeNotRegistered)
{
    const struct {
        const char* name;
        skin::SkinNodeSource child;
        const char16_t* type;
    } cases[] = {
        { "unknown type", typed(u"gauge", u"x"), u"gauge" },
        { "type differing in case", typed(u"Node", u"x"), u"Node" },
        { "no type at all", node({ P::string(u"id", u"x") }), u"" },
    };
    for (const auto& c : cases) {
        skin::SkinSource s;
        s.nodes.push_back({ u"FormBad", node({}, { typed(u"node", u"ok"), c.child }) });
        load(s);
        Widget root;
        try {
            root.build_form(m_skin, u"FormBad");
            ADD_FAILURE() << c.name;
        } catch (const skin::NodeNotRegistered& e) {
            EXPECT_EQ(e.type, c.type) << c.name;
        }
        // The form is left partly built: the children before the bad one exist.
        EXPECT_TRUE(root.find(u"ok")) << c.name;
    }
}

// build_form signals a missing form by returning false and keeps the old children; the _or_throw
// helpers turn misses into exceptions carrying the names that were looked for.
TEST_F(WidgetTree, MissingFormChangesNothingAndScreensRaiseTheirErrors)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormA", node({ P::string(u"id", u"formA") }, { typed(u"node", u"kept") }) });
    load(s);
    Widget root;
    ASSERT_TRUE(root.build_form(m_skin, u"FormA"));
    EXPECT_FALSE(root.build_form(m_skin, u"FormB"));
    EXPECT_TRUE(root.find(u"kept"));
    try {
        skin::build_form_or_throw(root, m_skin, u"FormB");
        ADD_FAILURE();
    } catch (const skin::NodeNotFoundInSkin& e) {
        EXPECT_EQ(e.form, u"FormB");
    }
    try {
        skin::find_or_throw(root, u"btnMissing");
        ADD_FAILURE();
    } catch (const skin::NodeNotFound& e) {
        // The root id reported is the one the built form gave the root.
        EXPECT_EQ(e.root_id, u"formA");
        EXPECT_EQ(e.id, u"btnMissing");
    }
    // Found, but not of the kind the screen needs.
    EXPECT_THROW(skin::find_or_throw<skin::ImageWidget>(root, u"kept"), skin::NodeNotFound);
}

// find looks at all direct children first and only then searches each child's subtree in child
// order: shared resolves to the root's colour child, and deep to the grandchild of first even
// though second's deep lies shallower.
TEST_F(WidgetTree, FindPrefersDirectChildrenThenEarlierSubtrees)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormFind",
        node({},
            { typed(u"node", u"first", { typed(u"node", u"shared", { typed(u"node", u"deep") }), typed(u"node", u"x") }),
                typed(u"node", u"second", { typed(u"node", u"deep") }), typed(u"color", u"shared") }) });
    load(s);
    Widget root;
    ASSERT_TRUE(root.build_form(m_skin, u"FormFind"));
    Widget* shared = root.find(u"shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->parent(), &root) << "the direct child wins over the deeper one";
    Widget* deep = root.find(u"deep");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->parent()->parent()->id(), u"first") << "the earlier child's subtree wins";
    // Neither the empty id nor the form's name matches any widget.
    EXPECT_EQ(root.find(u""), nullptr);
    EXPECT_EQ(root.find(u"FormFind"), nullptr);
}

TEST_F(WidgetTree, RebuildReplacesChildrenAndKeepsPointsWhenTheFormHasNone)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormPoints",
        node({ P::point_value(u"border_min", { 1, 2 }), P::point_value(u"design_size", { 30, 40 }),
                 P::string(u"anchor_x", u"CENTER"), P::string(u"anchor_y", u"center") },
            { typed(u"node", u"a"), typed(u"node", u"b") }) });
    s.nodes.push_back({ u"FormPlain", node({ P::string(u"id", u"plain") }, { typed(u"node", u"c") }) });
    load(s);
    // live_count counts Widget objects alive, so comparing against before keeps widgets from other
    // tests out of the numbers.
    const int before = Widget::live_count();
    {
        Widget root;
        ASSERT_TRUE(root.build_form(m_skin, u"FormPoints"));
        // Root plus a and b.
        EXPECT_EQ(Widget::live_count(), before + 3);
        EXPECT_EQ(root.border_min(), (Point { 1, 2 }));
        EXPECT_EQ(root.design_size(), (Point { 30, 40 }));
        EXPECT_EQ(root.anchor(skin::Axis::horizontal), skin::ScaleMode::CENTER);
        // center in lower case names no mode, so the vertical anchor falls back to BOTH_SIDE.
        EXPECT_EQ(root.anchor(skin::Axis::vertical), skin::ScaleMode::BOTH_SIDE) << "names match case-sensitively";

        ASSERT_TRUE(root.build_form(m_skin, u"FormPlain"));
        // Root plus c: the rebuild destroyed a and b.
        EXPECT_EQ(Widget::live_count(), before + 2);
        EXPECT_EQ(root.find(u"a"), nullptr);
        EXPECT_TRUE(root.find(u"c"));
        EXPECT_EQ(root.design_size(), (Point { 30, 40 })) << "a record without points keeps the old ones";
        EXPECT_TRUE(root.layout_pending());
    }
    // Leaving the scope destroys the root together with its children.
    EXPECT_EQ(Widget::live_count(), before);
}

// middle is hidden and disabled before leaf joins, so leaf's inherited flags are set when it is
// added, not only when middle changes.
TEST(WidgetChildren, InheritFlagsAndInvalidateLayoutUpward)
{
    Widget root;
    auto middle_owned = std::make_unique<Widget>();
    Widget* middle = middle_owned.get();
    root.add_child(std::move(middle_owned));
    root.place_horizontal(0, 10);
    root.place_vertical(0, 10);
    ASSERT_FALSE(root.layout_pending());
    middle->set_visible(false);
    middle->set_enabled(false);
    // Placing again before adding leaf means the pending layout seen later comes from add_child.
    root.place_horizontal(0, 10);
    root.place_vertical(0, 10);

    auto leaf = std::make_unique<Widget>();
    Widget* leaf_ptr = leaf.get();
    middle->add_child(std::move(leaf), 5);
    EXPECT_FALSE(leaf_ptr->ancestors_visible());
    EXPECT_FALSE(leaf_ptr->ancestors_enabled());
    EXPECT_TRUE(root.layout_pending()) << "adding a child lays out every ancestor again";

    middle->set_visible(true);
    EXPECT_TRUE(leaf_ptr->shown());
    // shown combines a widget's own flag with its ancestors', while visible keeps only the
    // widget's own.
    root.set_visible(false);
    EXPECT_FALSE(leaf_ptr->shown());
    EXPECT_TRUE(leaf_ptr->visible());

    // remove_child also drops the captured child pointer when it is the widget removed; a second
    // removal finds nothing and returns null.
    middle->set_captured_child(leaf_ptr);
    std::unique_ptr<Widget> removed = middle->remove_child(leaf_ptr);
    EXPECT_EQ(removed.get(), leaf_ptr);
    EXPECT_EQ(middle->captured_child(), nullptr);
    EXPECT_EQ(middle->remove_child(leaf_ptr), nullptr);
}

TEST(WidgetFactoryRegistry, NamesAreUniqueAndKnown)
{
    // A private factory keeps these registrations out of the shared one.
    skin::WidgetFactory factory;
    factory.register_type(u"node", [] { return std::make_unique<Widget>(); });
    EXPECT_THROW(factory.register_type(u"node", [] { return std::make_unique<Widget>(); }),
        skin::NodeAlreadyRegistered);
    EXPECT_TRUE(factory.create(u"node"));
    EXPECT_THROW(factory.create(u"nodes"), skin::NodeNotRegistered);

    const auto& names = skin::WidgetFactory::shared().names();
    const std::vector<String> order { u"node", u"color", u"image", u"htable", u"vtable", u"progress", u"clip" };
    // The static kinds keep their places in the program's order; other
    // kinds may sit between them.
    size_t at = 0;
    // Walks names once and advances through order on each match, so at reaches order.size() only
    // if order is a subsequence of names.
    for (const String& name : names)
        if (at < order.size() && name == order[at])
            ++at;
    EXPECT_EQ(at, order.size());
}

TEST_F(WidgetTree, DumpGivesOneLinePerWidget)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormDump",
        node({ P::string(u"id", u"frm") },
            { typed(u"node", u"a", { typed(u"node", u"b", {}, { P::point_value(u"design_size", { 4, 5 }),
                                                    P::string(u"anchor_x", u"MIN_SIDE") }) }) }) });
    load(s);
    Widget root;
    ASSERT_TRUE(root.build_form(m_skin, u"FormDump"));
    root.place_horizontal(10, 100);
    root.place_vertical(20, 50);
    String lines;
    root.dump_lines(0, [&lines](const String& line) { lines += line; });
    EXPECT_EQ(lines,
        u"{frm} position=10,20 size=100,50 design_size=0,0 rs.size=0,0\n"
        u"\t{a} position=10,20 size=100,50 design_size=0,0 rs.size=0,0\n"
        u"\t\t{b} position=10,20 size=4,50 design_size=4,5 rs.size=0,0\n");
}

}
