// The layout of a container file, shared by the writer and the reader.
//
//   "[QLN20]"  mode '0'                             body
//   "[QLN20]"  mode '1'  password field  '&'        body
//
// The password field holds the password in the Password variant of the code;
// the body holds the text in the Content variant, to the end of the file.
// There is no length, checksum or trailer. The reader skips everything up to
// the first ']' without comparing it with the marker.
#pragma once

inline constexpr char CONTAINER_MARKER[] = "[QLN20]";
constexpr char MARKER_END = ']';
constexpr char MODE_NO_PASSWORD = '0';
constexpr char MODE_PASSWORD = '1';
constexpr char PASSWORD_FIELD_END = '&';

// Ends a password held in enteredPassword or storedPassword; never written to a container.
constexpr unsigned char PASSWORD_END_MARK = 0xA3;
constexpr int MAX_PASSWORD_LENGTH = 29;
