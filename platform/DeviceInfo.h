// What kind of device this is: the platform type text the system reports.
// The stand-in is a touch-screen device ("PocketPC") unless the environment
// variable TELLMARK_PLATFORM says "smartphone" (any letter case).
#pragma once

#include <string>

namespace platform {

std::string platform_type();

}
