/*
 * Streams one zip entry through expat while it is inflated, passing element starts, element ends
 * and text to an XmlHandler. The expat callbacks share one Parser and finish with stopIfDone. Once
 * the handler is done or has a failure, XML_Parse returns an error, the chunk callback returns
 * false, and the archive reads no further.
 */
#include "command/xml_entry.h"

#include <expat.h>

namespace korvalen {

// The returned view points into the caller's strings; for attributes expat passes to a start
// callback, it is valid only during that call.
std::optional<std::string_view> attribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a; a += 2)
        if (name == a[0])
            return std::string_view(a[1]);
    return std::nullopt;
}

namespace {

struct Parser {
    XML_Parser parser;
    XmlHandler& handler;
    ByteBudget& budget;
};

// XML_FALSE makes the stop final: XML_Parse fails with XML_ERROR_ABORTED, which parseXmlEntry
// tells apart from malformed XML.
void stopIfDone(Parser& p) {
    if (p.handler.done || p.handler.failure)
        XML_StopParser(p.parser, XML_FALSE);
}

} // namespace

std::optional<MatrixFileFailure> parseXmlEntry(ZipArchive& archive, const std::string& name,
                                               ByteBudget& budget, XmlHandler& handler) {
    XML_Parser parser = XML_ParserCreateNS("UTF-8", '|');
    if (!parser)
        throw std::bad_alloc();
    Parser state{parser, handler, budget};
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            auto& p = *static_cast<Parser*>(data);
            p.handler.start(element, attributes);
            stopIfDone(p);
        },
        [](void* data, const XML_Char* element) {
            auto& p = *static_cast<Parser*>(data);
            p.handler.end(element);
            stopIfDone(p);
        });
    // expat may split one run of text over several calls, so a handler has to join the pieces.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int length) {
        auto& p = *static_cast<Parser*>(data);
        // Text counts against the budget as it is handed on: entities may make it far
        // longer than the bytes that spell it.
        p.budget.used += std::size_t(length);
        // ZipArchive::read charges the inflated bytes to this same budget, so 100 bytes of XML
        // holding 40 bytes of plain text use 140.
        if (p.budget.used > p.budget.cap) {
            MatrixFileFailure failure;
            failure.kind = MatrixFileFailure::Kind::beyondCap;
            failure.cap = p.budget.cap;
            p.handler.failure = failure;
        } else {
            p.handler.text(std::string_view(s, std::size_t(length)));
        }
        stopIfDone(p);
    });
    // A workbook's entries declare no document type; one that does may define entities
    // that multiply the text, and is refused.
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto& p = *static_cast<Parser*>(data);
            p.handler.failure = corruptFile("a document type declaration in a workbook entry");
            stopIfDone(p);
        });
    std::optional<MatrixFileFailure> failure;
    auto xmlFailure = [&] {
        return corruptFile(name + " line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                           ": " + XML_ErrorString(XML_GetErrorCode(parser)));
    };
    failure = archive.read(name, budget, [&](std::string_view chunk) {
        if (XML_Parse(parser, chunk.data(), int(chunk.size()), XML_FALSE) == XML_STATUS_OK)
            return true;
        if (XML_GetErrorCode(parser) != XML_ERROR_ABORTED)
            handler.failure = xmlFailure();
        return false;
    });
    // This empty final call tells expat that the input has ended, which exposes an unclosed
    // element or an empty entry. After an early stop it is skipped, because the document is then
    // expected to be incomplete.
    if (!failure && !handler.failure && !handler.done &&
        XML_Parse(parser, nullptr, 0, XML_TRUE) != XML_STATUS_OK &&
        XML_GetErrorCode(parser) != XML_ERROR_ABORTED)
        handler.failure = xmlFailure();
    XML_ParserFree(parser);
    if (failure)
        return failure;
    return handler.failure;
}

} // namespace korvalen
