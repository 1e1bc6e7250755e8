/*
 * Turns lists of named byte strings into the bytes of a zip archive, and sheet bodies into
 * workbook parts that go through the same path. libzip writes to a file in a fresh temporary
 * folder; the finished file is read into a string, then file and folder are removed. The workbook
 * builder only assembles XML text and entries, and leaves all archive work and error reporting to
 * the zip builder.
 */
#include "tests/support/zip_maker.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

namespace korvalen::testing {

bool zipCanEncrypt() {
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
}

std::string makeZip(const std::vector<ZipEntry>& entries) {
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real folder name used for the path and for rmdir.
    char folder[] = "/tmp/korvalen-zip-XXXXXX";
    if (!::mkdtemp(folder))
        throw std::runtime_error("mkdtemp failed");
    const std::string path = std::string(folder) + "/a.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const ZipEntry& e : entries) {
        // The last argument 0 leaves the bytes owned by the entry: libzip does not copy them and
        // reads them only in zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0)
            throw std::runtime_error("zip_file_add failed for " + e.name);
        if (e.encrypted &&
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            throw std::runtime_error("zip_file_set_encryption failed");
    }
    // Compression, encryption and writing happen here, so the file can be read only after this
    // succeeds.
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("zip_close failed: ") + zip_strerror(archive));
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    ::unlink(path.c_str());
    ::rmdir(folder);
    return bytes.str();
}

std::string makeXlsx(const std::vector<std::pair<std::string, std::string>>& sheets,
                     const std::string& sharedStrings, const std::string& styles) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns +
                           "\" xmlns:r=\"" + rns + "\"><sheets>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<ZipEntry> entries;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // One number, counted from 1, ties the sheet's r:id, its relationship and its part name
        // together: the first sheet gets rId1 and worksheets/sheet1.xml.
        const std::string n = std::to_string(i + 1);
        workbook +=
            "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rns +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        const std::string& body = sheets[i].second;
        // For "<row/><mergeCells/>" this is 6: "<row/>" stays inside sheetData and the rest
        // follows its closing tag. Without a match it is npos, and substr(0, npos) takes the whole
        // body.
        const std::size_t after = body.find("<mergeCells");
        entries.push_back({"xl/worksheets/sheet" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + ns +
                               "\"><sheetData>" + body.substr(0, after) + "</sheetData>" +
                               (after == std::string::npos ? "" : body.substr(after)) +
                               "</worksheet>"});
    }
    workbook += "</sheets></workbook>";
    if (!sharedStrings.empty()) {
        // The ids rS and rT cannot clash with the numbered rId ones of the sheets.
        rels += "<Relationship Id=\"rS\" Type=\"" + rns +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        entries.push_back(
            {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + sharedStrings + "</sst>"});
    }
    if (!styles.empty()) {
        rels += "<Relationship Id=\"rT\" Type=\"" + rns + "/styles\" Target=\"styles.xml\"/>";
        entries.push_back(
            {"xl/styles.xml", "<styleSheet xmlns=\"" + ns + "\">" + styles + "</styleSheet>"});
    }
    rels += "</Relationships>";
    // Added last, since both texts grow until every sheet and optional part is known.
    entries.push_back({"xl/workbook.xml", workbook});
    entries.push_back({"xl/_rels/workbook.xml.rels", rels});
    return makeZip(entries);
}

} // namespace korvalen::testing
