/* The installer hooks of libtellmark-setup.so, as the package installer
 * (tellmark-pkg) finds them by name. Every hook returns SETUP_CONTINUE (0):
 * at Install_Init and Uninstall_Init "go on", at the exits "done". The window
 * is the installer's (null when it has none); the installation folder is the
 * device path the program was installed to, as zero-terminated UTF-16 text.
 *
 *   install:  Install_Init, copy the files, write the shortcut, Install_Exit
 *   remove:   Uninstall_Init, delete the shortcut and the files, Uninstall_Exit
 */
#ifndef TELLMARK_SETUP_HOOKS_H
#define TELLMARK_SETUP_HOOKS_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#define SETUP_CONTINUE 0

#if defined(TELLMARK_SETUP_LIBRARY)
#define SETUP_EXPORT __attribute__((visibility("default")))
#else
#define SETUP_EXPORT
#endif

typedef void* SetupWindow;

typedef int (*InstallInitHook)(SetupWindow window);
typedef int (*InstallExitHook)(SetupWindow window, const char16_t* install_folder);
typedef int (*UninstallInitHook)(SetupWindow window, const char16_t* install_folder);
typedef int (*UninstallExitHook)(SetupWindow window);

SETUP_EXPORT int Install_Init(SetupWindow window);
SETUP_EXPORT int Install_Exit(SetupWindow window, const char16_t* install_folder);
SETUP_EXPORT int Uninstall_Init(SetupWindow window, const char16_t* install_folder);
SETUP_EXPORT int Uninstall_Exit(SetupWindow window);

#ifdef __cplusplus
}
#endif

#endif
