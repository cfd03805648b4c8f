// The commands of the main window's buttons: the ids their WM_COMMAND carries.
#pragma once

constexpr int CMD_ENCRYPT = 115;   // "&Crypter"
constexpr int CMD_DECRYPT = 116;   // "&Decrypter"
constexpr int CMD_ABOUT = 117;     // "&A Propos..."
constexpr int CMD_PASSWORD = 118;  // "Avec &Password"
