#include "command/text_decoding.h"

#include "command/cp1251.h"

namespace korvalen {

std::variant<DecodedText, NotText> decodeText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return NotText::utf16;
    if (bytes.find('\0') != std::string_view::npos)
        return NotText::nulByte;
    DecodedText text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        text.encoding = TextEncoding::utf8WithBom;
    }
    if (isValidUtf8(bytes)) {
        text.utf8 = std::string(bytes);
    } else {
        // A byte-order mark before bytes that are not UTF-8 was not one: the three
        // bytes are CP1251 characters like the rest.
        if (text.encoding == TextEncoding::utf8WithBom)
            bytes = std::string_view(bytes.data() - 3, bytes.size() + 3);
        text.utf8 = cp1251ToUtf8(bytes);
        text.encoding = TextEncoding::cp1251;
    }
    return text;
}

} // namespace korvalen
