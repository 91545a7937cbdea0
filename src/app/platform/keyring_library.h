#pragma once

// The desktop keyring lives in its own library, libVeltoKeyring
// (QtKeychain), which the App library does not link: the first secret read
// or written opens it (platform/library_keyring.h).

namespace velto {

class Keyring;

inline constexpr int kKeyringInterface = 1;
inline constexpr const char *kKeyringLibrary = "VeltoKeyring";
inline constexpr const char *kKeyringEntry = "veltoMakeKeyring";
// Makes the keyring, or returns null when the library was built for another
// version of this interface.
using KeyringEntry = Keyring *(*)(int interfaceVersion);

} // namespace velto
