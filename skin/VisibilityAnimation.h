// An animation that shows or hides a widget ("visibility_animation" in the
// skin). While it runs it paints the widget in its place. Kinds of animation
// are made by name through the AnimationFactory; a name nobody registered
// gives no animation.
#pragma once

#include "core/Text.h"
#include "skin/Geometry.h"
#include "skin/RenderSurface.h"

#include <functional>
#include <map>
#include <memory>

namespace skin {

class Widget;

class VisibilityAnimation {
public:
    virtual ~VisibilityAnimation() = default;
    // True between start and the end of the animation.
    virtual bool running() const = 0;
    // The widget's visibility is about to change to show (it is already set
    // on the widget when this is called).
    virtual void start(Widget& widget, bool show) = 0;
    // Advances by elapsed seconds.
    virtual void tick(Widget& widget, double elapsed) = 0;
    // Paints the widget's current animation frame at origin on canvas.
    virtual void paint(Widget& widget, RenderSurface& canvas, Point origin) = 0;
};

class AnimationFactory {
public:
    using Creator = std::function<std::unique_ptr<VisibilityAnimation>()>;

    // The process's registry of animation kinds.
    static AnimationFactory& shared();

    // Registers (or replaces) the kind for name.
    void register_animation(StringView name, Creator creator);
    // A new animation of the named kind; null for a name not registered.
    std::unique_ptr<VisibilityAnimation> create(StringView name) const;

private:
    std::map<String, Creator, std::less<>> m_creators;
};

}
