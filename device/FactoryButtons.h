// The buttons a new device comes with. The stand-in device has no firmware to
// put them there, so the first look at the buttons of a device whose Keys key
// does not exist yet writes them: four button keys (one of them starting
// nothing) and the four smartphone shortcut files in "\Windows".
#pragma once

namespace device {

void ensure_factory_buttons();

}
