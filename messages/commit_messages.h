// What quillon-cli says of files a commit left under names other than the
// destination's, as Windows-1252 bytes like the other texts (\xE9 is e
// acute, \xE0 a grave, \xAB and \xBB the French quotation marks). `shown`
// is a name as the user can paste it; `reason` the system's, or empty.
#pragma once

#include <string>

namespace commit_messages_detail {
inline std::string Because(const std::string& reason) {
    return reason.empty() ? "" : " (" + reason + ")";
}
}  // namespace commit_messages_detail

// The output is in place, and also under its temporary name, which could not
// be removed: two names of one file.
inline std::string OutputNameLeftText(const std::string& shown, const std::string& reason) {
    return "attention : le r\xE9sultat est en place, mais son nom temporaire \xAB " + shown +
           " \xBB n'a pu \xEAtre retir\xE9" + commit_messages_detail::Because(reason) +
           " ; c'est un second nom du m\xEAme fichier, \xE0 retirer";
}

// The replace succeeded, but the replaced file, moved aside by the system,
// could not be removed.
inline std::string PreviousLeftText(const std::string& shown, const std::string& reason) {
    return "attention : l'ancien fichier n'a pu \xEAtre retir\xE9 de \xAB " + shown + " \xBB" +
           commit_messages_detail::Because(reason) + ", o\xF9 le syst\xE8me l'avait mis de c\xF4t\xE9";
}

// The replace failed half way: where the whole output is, and where the
// replaced file is when the system moved it aside. Nothing was deleted.
inline std::string ReplaceLeftFilesText(const std::string& outputShown, const std::string& previousShown,
                                        const std::string& reason) {
    std::string text = "le syst\xE8me n'a pu achever le remplacement" + commit_messages_detail::Because(reason) +
                       " : le r\xE9sultat complet est dans \xAB " + outputShown + " \xBB";
    if (!previousShown.empty()) text += ", l'ancien fichier dans \xAB " + previousShown + " \xBB";
    return text + " ; rien n'est effac\xE9";
}
