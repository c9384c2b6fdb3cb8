/*
 * Builds the process-wide registry of animation kinds once, with the visibility animations
 * registered, and makes animations by name.
 */
#include "skin/VisibilityAnimation.h"

#include "skin/WidgetAnimation.h"

namespace skin {

AnimationFactory& AnimationFactory::shared()
{
    // The static is built on first use, so the registration runs before any lookup through
    // shared().
    static AnimationFactory factory = [] {
        AnimationFactory made;
        register_visibility_animations(made);
        return made;
    }();
    return factory;
}

void AnimationFactory::register_animation(StringView name, Creator creator)
{
    m_creators[String(name)] = std::move(creator);
}

std::unique_ptr<VisibilityAnimation> AnimationFactory::create(StringView name) const
{
    auto found = m_creators.find(name);
    if (found == m_creators.end())
        return nullptr;
    return found->second();
}

}
