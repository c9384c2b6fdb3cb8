// The program's widget kinds, registered in their fixed order.
#include "skin/ButtonWidget.h"
#include "skin/ClipWidget.h"
#include "skin/ColorWidget.h"
#include "skin/EditWidget.h"
#include "skin/ImageWidget.h"
#include "skin/LabelEditWidget.h"
#include "skin/MultiNodeWidget.h"
#include "skin/ProgressWidget.h"
#include "skin/RichTextWidget.h"
#include "skin/TableWidget.h"
#include "skin/TextWidget.h"
#include "skin/VListWidget.h"
#include "skin/WidgetFactory.h"

namespace skin {

void register_widget_kinds(WidgetFactory& factory)
{
    // The order of these calls is the order names() reports. Each name can be registered once, so
    // calling this on a factory that already holds these kinds throws NodeAlreadyRegistered at the
    // first one, "node".
    factory.register_type(u"node", [] { return std::make_unique<Widget>(); });
    factory.register_type(u"text", [] { return std::make_unique<TextWidget>(); });
    factory.register_type(u"color", [] { return std::make_unique<ColorWidget>(); });
    factory.register_type(u"image", [] { return std::make_unique<ImageWidget>(); });
    factory.register_type(u"edit", [] { return std::make_unique<EditWidget>(); });
    // One TableWidget class serves both table names; the Axis given to its constructor picks the
    // direction, horizontal for "htable" and vertical for "vtable".
    factory.register_type(u"htable", [] { return std::make_unique<TableWidget>(Axis::horizontal); });
    factory.register_type(u"vtable", [] { return std::make_unique<TableWidget>(Axis::vertical); });
    factory.register_type(u"button", [] { return std::make_unique<ButtonWidget>(); });
    factory.register_type(u"vlist", [] { return std::make_unique<VListWidget>(); });
    factory.register_type(u"multinode", [] { return std::make_unique<MultiNodeWidget>(); });
    factory.register_type(u"progress", [] { return std::make_unique<ProgressWidget>(); });
    factory.register_type(u"label_edit", [] { return std::make_unique<LabelEditWidget>(); });
    factory.register_type(u"clip", [] { return std::make_unique<ClipWidget>(); });
    factory.register_type(u"richtext", [] { return std::make_unique<RichTextWidget>(); });
}

}
