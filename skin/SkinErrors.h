// The errors of skin lookups, thrown as objects that carry the names involved.
#pragma once

#include "core/Text.h"

#include <exception>
#include <string>

namespace skin {

class SkinError : public std::exception {
public:
    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    explicit SkinError(std::string message) : m_message(std::move(message)) { }

private:
    std::string m_message;
};

// A child's "type" names no registered widget kind (an absent type is the
// empty name).
class NodeNotRegistered : public SkinError {
public:
    explicit NodeNotRegistered(String type)
        : SkinError("widget type not registered: {" + text::to_utf8(type) + "}"), type(std::move(type))
    {
    }
    String type;
};

// A widget kind registered twice.
class NodeAlreadyRegistered : public SkinError {
public:
    explicit NodeAlreadyRegistered(String type)
        : SkinError("widget type registered twice: {" + text::to_utf8(type) + "}"), type(std::move(type))
    {
    }
    String type;
};

// A form the skin does not hold.
class NodeNotFoundInSkin : public SkinError {
public:
    explicit NodeNotFoundInSkin(String form)
        : SkinError("form not in the skin: {" + text::to_utf8(form) + "}"), form(std::move(form))
    {
    }
    String form;
};

// A widget id that the built form (whose root has root_id) does not contain.
class NodeNotFound : public SkinError {
public:
    NodeNotFound(String root_id, String id)
        : SkinError("widget {" + text::to_utf8(id) + "} not found in {" + text::to_utf8(root_id) + "}"),
          root_id(std::move(root_id)), id(std::move(id))
    {
    }
    String root_id;
    String id;
};

}
