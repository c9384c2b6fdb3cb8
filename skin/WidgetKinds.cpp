// The program's widget kinds, registered in their fixed order. A kind not
// built yet leaves its slot in the list as a comment.
#include "skin/ClipWidget.h"
#include "skin/ColorWidget.h"
#include "skin/ImageWidget.h"
#include "skin/ProgressWidget.h"
#include "skin/TableWidget.h"
#include "skin/WidgetFactory.h"

namespace skin {

void register_widget_kinds(WidgetFactory& factory)
{
    factory.register_type(u"node", [] { return std::make_unique<Widget>(); });
    // "text"
    factory.register_type(u"color", [] { return std::make_unique<ColorWidget>(); });
    factory.register_type(u"image", [] { return std::make_unique<ImageWidget>(); });
    // "edit"
    factory.register_type(u"htable", [] { return std::make_unique<TableWidget>(Axis::horizontal); });
    factory.register_type(u"vtable", [] { return std::make_unique<TableWidget>(Axis::vertical); });
    // "button", "vlist", "multinode"
    factory.register_type(u"progress", [] { return std::make_unique<ProgressWidget>(); });
    // "label_edit"
    factory.register_type(u"clip", [] { return std::make_unique<ClipWidget>(); });
    // "richtext"
}

}
