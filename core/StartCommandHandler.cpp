/*
 * Registers itself as the application's handler for its whole lifetime and routes start commands
 * to the Document; start() applies the "call" handling before load_secondary_things runs.
 */
#include "core/StartCommandHandler.h"

#include "core/Application.h"
#include "core/Log.h"
#include "notes/Document.h"

StartCommandHandler::StartCommandHandler(Application& application, notes::Document& document)
    : m_application(application)
    , m_document(document)
{
    m_application.set_handler(this);
}

StartCommandHandler::~StartCommandHandler()
{
    m_application.set_handler(nullptr);
}

void StartCommandHandler::start(const String& command)
{
    m_document.command(command);
    if (command == u"call") {
        m_application.minimise();
        m_document.set_started_for_call(true);
    }
    m_document.load_secondary_things();
}

void StartCommandHandler::on_other_instance_started(const String& command)
{
    os::get_log() << "on_other_instance_started:" << command << "\n";
    m_document.command(command);
    if (command != u"call")
        m_application.show();
}

// Closing is refused while the Document records, so closing the window cannot cut a recording
// short.
bool StartCommandHandler::may_close()
{
    return !m_document.recording();
}
