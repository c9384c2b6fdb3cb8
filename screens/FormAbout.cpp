#include "screens/FormAbout.h"

#include "screens/LanguageKeys.h"
#include "skin/Language.h"
#include "skin/TextWidget.h"

namespace screens {

FormAbout::FormAbout(skin::Properties& skin, skin::FormStack& stack)
    : Dialog(skin, stack, nullptr, form_name, { u"btnClose" }, {})
{
    bound();
}

void FormAbout::bound()
{
    auto& line = skin::find_or_throw<skin::TextWidget>(form(), u"version");
    line.set_text(skin::Language::text(language_keys::Version) + u" " + version);
    // The name is the skin's text; a skin that names no key still shows ours.
    auto& name = skin::find_or_throw<skin::TextWidget>(form(), u"name");
    if (name.text().empty())
        name.set_text(skin::Language::text(language_keys::skin_ProgramName));
}

void FormAbout::show()
{
    bound();
    show_form({});
}

}
