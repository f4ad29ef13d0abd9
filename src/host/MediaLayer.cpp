// The error texts of the media layer's result codes.
#include "host/MediaLayer.h"

// Maps each result code to the text shown to a player; ERR_NONE yields an empty string, and every
// named code has its own sentence.
std::string MediaLayer::ErrorString(uint32_t code) {
    switch (code) {
    case ERR_NONE:
        return "";
    case ERR_UNKNOWN_COMMAND:
        return "The media command is not recognized.";
    case ERR_BAD_SYNTAX:
        return "The media command has a missing or unrecognized keyword.";
    case ERR_NO_SUCH_ALIAS:
        return "No media file is open under this alias.";
    case ERR_ALIAS_IN_USE:
        return "The alias is already in use by another media file.";
    case ERR_FILE_NOT_FOUND:
        return "The media file cannot be found.";
    case ERR_NOT_PLAYABLE:
        return "The file is not audio that can be played.";
    case ERR_UNSUPPORTED_TYPE:
        return "This type of media file is not supported.";
    case ERR_BAD_FILE_NAME:
        return "The file name contains a double quote.";
    case ERR_PLAY_FAILED:
        return "The track could not be started.";
    case ERR_BAD_PARAMETER:
        return "The parameter is not supported for this media file.";
    // A code outside the named set still gets a text instead of failing, e.g. code 42 gives
    // "Unknown media error 42.".
    default:
        return "Unknown media error " + std::to_string(code) + ".";
    }
}
