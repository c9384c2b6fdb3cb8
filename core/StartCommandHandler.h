// Runs the program without screens: hands the start command and every later
// instance's command to the Document, brings the window to the front for any
// command but "call", and keeps the window open while a recording runs. The
// start-up controller takes over this role once the screens exist.
#pragma once

#include "core/ApplicationHandler.h"
#include "core/Text.h"

class Application;

namespace notes {
class Document;
}

class StartCommandHandler : public ApplicationHandler {
public:
    StartCommandHandler(Application& application, notes::Document& document);
    ~StartCommandHandler() override;

    // The start command: "call" also minimises the window and marks the
    // program as started for the call. Then the second settings phase runs.
    void start(const String& command);

    void on_other_instance_started(const String& command) override;
    bool may_close() override;

private:
    Application& m_application;
    notes::Document& m_document;
};
