// An XML entry of a zip archive, parsed with expat as it is inflated. Names come as
// "namespace-uri|local-name" ("local-name" alone for an attribute without a namespace),
// so that a prefix a writer chose differently still matches.
#pragma once

#include "command/zip_archive.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: name, value, name, value, ..., nullptr.
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view) {}
    // Set by a handler that has read all it needs: the rest is neither read nor parsed.
    bool done = false;
    // Set by a handler that refuses what it read.
    std::optional<MatrixFileFailure> failure;
};

// Parses the entry; the handler's failure, the archive's or expat's (as corrupt).
std::optional<MatrixFileFailure> parseXmlEntry(ZipArchive& archive, const std::string& name,
                                               ByteBudget& budget, XmlHandler& handler);

// The attribute's value, or nothing.
std::optional<std::string_view> attribute(const char** attributes, std::string_view name);

} // namespace korvalen
