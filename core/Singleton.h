// Base of the classes of which one instance may exist at a time (Application,
// Document). A second construction while one lives is fatal.
#pragma once

#include "core/Fatal.h"

namespace os {

template<typename T>
class Singleton {
public:
    // The cast happens here, once the instance is whole: casting in the
    // constructor would name a T that does not exist yet.
    static T* instance() { return static_cast<T*>(s_instance); }

protected:
    Singleton()
    {
        if (s_instance)
            fatal_error(u"Singleton is already instantiated", u"Singleton::Singleton()");
        s_instance = this;
    }
    ~Singleton() { s_instance = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline Singleton* s_instance { nullptr };
};

}
