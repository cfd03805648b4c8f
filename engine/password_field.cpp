// The password field of a container: written in the Password variant, read
// back through the decoding state machine, and compared with an entry.
#include "password_field.h"

#include <cstring>

#include "app_state.h"
#include "container_format.h"
#include "decoder.h"
#include "stream_buffers.h"

void WritePasswordField() {
    for (const char character : appState.enteredPassword) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == PASSWORD_END_MARK) break;
        const Code code = EncodeChar(CodeVariant::Password, byte);
        if (code.length == 0) {
            WriteOutputBytes(&character, 1);
        } else {
            WriteOutputBytes(code.text, code.length);
        }
    }
}

void ForgetEnteredPassword() {
    volatile char* bytes = appState.enteredPassword;
    for (std::size_t i = 0; i < sizeof appState.enteredPassword; ++i) bytes[i] = '\0';
}

void ReadPasswordField() {
    // Decoded into a scratch copy first, so that a refused field leaves the
    // password of an earlier container in place.
    char field[PASSWORD_BUFFER_SIZE];
    std::memset(field, ' ', sizeof field);
    int length = 0;
    Decoder decoder{CodeVariant::Password, DecodeState::Ready, 0};
    for (;;) {
        const int byte = ReadInputChar();
        appState.currentChar = static_cast<signed char>(byte);
        if (byte == EOF) {
            appState.containerInvalid = 1;  // the file ends before the field's '&'
            return;
        }
        ++appState.headerCharCount;
        if (decoder.state == DecodeState::Ready && byte == PASSWORD_FIELD_END) break;
        const int decoded = DecodeByte(decoder, static_cast<unsigned char>(byte));
        if (decoded == NO_OUTPUT) continue;
        if (length == MAX_PASSWORD_LENGTH) {
            // Cutting it would accept an entry that differs from what the field holds.
            appState.containerInvalid = 1;
            return;
        }
        field[length++] = static_cast<char>(decoded);
    }
    field[length] = static_cast<char>(PASSWORD_END_MARK);
    std::memcpy(appState.storedPassword, field, sizeof field);
}

// Length of the text in front of the first of `end1` or `end2` in a password
// buffer, or -1 when neither occurs in it.
static int PasswordLength(const char* buffer, unsigned char end1, unsigned char end2) {
    for (int i = 0; i < PASSWORD_BUFFER_SIZE; ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        if (byte == end1 || byte == end2) return i;
    }
    return -1;
}

void CheckPassword() {
    appState.verifyResult = VERIFY_MATCHED;
    const int stored = PasswordLength(appState.storedPassword, PASSWORD_END_MARK, PASSWORD_END_MARK);
    const int entered = PasswordLength(appState.enteredPassword, '\0', PASSWORD_END_MARK);
    // No stored password yet (no container with one read in this run): there
    // is nothing an entry could match.
    if (stored < 0 || entered != stored ||
        std::memcmp(appState.storedPassword, appState.enteredPassword, static_cast<std::size_t>(stored)) != 0) {
        appState.verifyResult = VERIFY_REFUSED;
    }
}
