/*
 * Reads, writes and converts the XML string files that carry translations. One group of functions
 * works on the sections from get_sections(): it lists the languages on disk, loads one into the
 * sections, or writes their English texts out. The section list is walked in runs of neighbours
 * with the same project, then of the same section name. The other group packs string files into
 * one project document, unpacks it, and exchanges its English elements; it copies the original
 * bytes instead of writing parsed trees back, relying on element offsets and read_stream_range().
 */
#include "foundation/string_files.h"

#include "foundation/file_system.h"
#include "foundation/local_strings.h"
#include "foundation/xml.h"
#include "foundation/xml_event_parser.h"
#include "foundation/xml_spans.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <fstream>
#include <iostream>
#include <list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tev::StringLoader {

namespace {

using Sections = std::vector<LocalStringLoader*>;
using ElementPtr = SharedPtr<Xml::Element>;

// The files of a project's folder that may be string files, in listing order.
std::list<StrAsc> string_files_of(const StrAsc& languages_folder, const StrAsc& project, const StrAsc& version)
{
    // Files are looked for in languages_folder/project/version, and a folder whose own name ends
    // in .str is left out.
    std::list<StrAsc> paths;
    Win32::FileSystemObject folder(join_path({languages_folder, project, version}));
    std::list<Win32::FileSystemObject> entries;
    folder.get_children(entries, "*.str");
    for (const Win32::FileSystemObject& entry : entries)
        if (entry.get_exists() && !entry.is_directory())
            paths.push_back(entry.get_full_path());
    return paths;
}

// The end of the run of sections from first whose project (or, with
// by_section, section name) equals first's, letter case ignored.
std::size_t run_end(const Sections& sections, std::size_t first, std::size_t limit, bool by_section)
{
    // Needs first < limit. The result is at least first + 1, so callers that continue from it make
    // progress. For projects A, a, B a start at 0 returns 2. Equal names that are not neighbours
    // form separate runs.
    std::size_t end = first + 1;
    while (end < limit) {
        const StrAsc& a = by_section ? sections[first]->get_section() : sections[first]->get_project();
        const StrAsc& b = by_section ? sections[end]->get_section() : sections[end]->get_project();
        if (a.compare(b, false) != 0)
            break;
        ++end;
    }
    return end;
}

// Letter case is ignored, so element and attribute names in the files may be written in either
// case.
bool name_is(const StrUni& name, const char16_t* wanted) { return name.compare(StrUni(wanted), false) == 0; }

// Applies one file's groups to the sections [first, limit) of a project run.
void apply_file(Xml::Element& root, const Sections& sections, std::size_t first, std::size_t limit,
                uint4 file_language)
{
    for (const SharedPtr<Xml::Element>& group : root) {
        if (!name_is(group->get_name(), u"group"))
            continue;
        StrAsc section_name;
        group->get_attr_str(section_name, u"name");
        // Finds the first section of that name inside this project's run; a group that names no
        // section there is skipped.
        std::size_t begin = first;
        while (begin < limit && sections[begin]->get_section().compare(section_name, false) != 0)
            ++begin;
        if (begin == limit)
            continue;
        // Several sections may share the name, and the translation is given to the whole run of
        // them.
        std::size_t end = run_end(sections, begin, limit, true);
        for (const SharedPtr<Xml::Element>& string : *group) {
            // A string without a "translated" child leaves the sections as they are.
            auto translated = string->find_child(u"translated");
            if (translated == string->end())
                continue;
            StrAsc text = (*translated)->get_cdata().to_utf8();
            uint4 id = string->get_attr_uint4(u"name");
            for (std::size_t i = begin; i < end; ++i) {
                sections[i]->set_translation(id, text);
                sections[i]->set_language(file_language);
                // The current language changes only once a translation has been applied, so a file
                // whose groups or strings match nothing does not switch it.
                set_current_language(file_language);
            }
        }
    }
}

} // namespace

// Pulls parser events until product, version and languageid have been seen, in whatever order, and
// stops there, so the body of the file is not parsed. On false the header may be partly filled.
bool read_string_file_header(std::istream& in, StringFileHeader& header)
{
    try {
        Xml::EventParser parser;
        bool product = false, version = false, language = false;
        for (;;) {
            int event = parser.parse_next(in);
            if (event == Xml::EventParser::event_start_element) {
                // Caught by the handler below and turned into false. This also ends the search
                // when the root lacks one of the three attributes: the first child, such as a
                // group, is not a "stringfile".
                if (!name_is(parser.get_element_name(), u"stringfile"))
                    throw std::invalid_argument("invalid root element");
            } else if (event == Xml::EventParser::event_attribute) {
                const StrUni& name = parser.get_attribute_name();
                if (name_is(name, u"product")) {
                    header.product = parser.get_value().to_utf8();
                    product = true;
                } else if (name_is(name, u"version")) {
                    header.version = parser.get_value().to_utf8();
                    version = true;
                } else if (name_is(name, u"languageid")) {
                    header.languageid = parser.get_value_uint4();
                    language = true;
                }
            } else if (event == Xml::EventParser::event_end_document) {
                return false;
            }
            if (product && version && language)
                return true;
        }
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The header of a string file by name; false when it cannot be read.
bool read_header_of(const StrAsc& path, StringFileHeader& header)
{
    std::string bytes;
    if (!Platform::read_file(path.view(), bytes))
        return false;
    std::istringstream in(bytes);
    return read_string_file_header(in, header);
}

} // namespace

void list_languages(std::vector<uint4>& languages, const StrAsc& project, const StrAsc& version,
                    const StrAsc& languages_folder, bool check_project)
{
    // The list starts with 1033 whatever the folder holds, so it is not empty on return, and the
    // search further down keeps that language and repeated ones from being added twice.
    languages.clear();
    languages.push_back(1033);
    for (const StrAsc& path : string_files_of(languages_folder, project, version)) {
        try {
            StringFileHeader header;
            if (!read_header_of(path, header))
                continue;
            if (std::find(languages.begin(), languages.end(), header.languageid) != languages.end())
                continue;
            if (check_project) {
                // The first section with the file's product decides: the file counts only if that
                // section has the file's version too. A product without a section offers no
                // language.
                const Sections& sections = get_sections();
                auto owner = std::find_if(sections.begin(), sections.end(), [&](const LocalStringLoader* s) {
                    return s->get_project().compare(header.product, false) == 0;
                });
                if (owner == sections.end() || (*owner)->get_version().compare(header.version, false) != 0)
                    continue;
            }
            languages.push_back(header.languageid);
        } catch (const std::exception&) {
            // An unreadable file offers no language.
        }
    }
}

void load_language(const StrAsc& languages_folder, uint4 language_id)
{
    // Translations are cleared in all sections before the first file is read, so strings that the
    // new language lacks do not keep the text of the previous one.
    const Sections& sections = get_sections();
    for (LocalStringLoader* section : sections)
        section->clear_translations();
    // Takes one project run at a time. The first section of the run supplies the project, version
    // and language for all of it, although the run is formed by project name alone.
    for (std::size_t first = 0; first < sections.size();) {
        std::size_t limit = run_end(sections, first, sections.size(), false);
        const LocalStringLoader& run_head = *sections[first];
        for (const StrAsc& path : string_files_of(languages_folder, run_head.get_project(), run_head.get_version())) {
            try {
                std::string bytes;
                if (!Platform::read_file(path.view(), bytes))
                    continue;
                // The header is checked before the tree is built, so a file of another version or
                // language costs only the parsing of its first attributes.
                StringFileHeader header;
                {
                    std::istringstream in(bytes);
                    if (!read_string_file_header(in, header))
                        continue;
                }
                if (header.version.compare(run_head.get_version(), false) != 0)
                    continue;
                // More than one file can match. They are applied in listing order, so where two
                // translate the same string, the later one is set last.
                if (!language_matches(language_id, header.languageid, run_head.get_language()))
                    continue;
                // A second stream over the same bytes, because reading the header has moved the
                // first one past the start.
                std::istringstream in(bytes);
                Xml::Element root(u"stringfile");
                root.input(in);
                // Passes on the language the file declares, which need not be the number that was
                // asked for.
                apply_file(root, sections, first, limit, header.languageid);
            } catch (const std::exception&) {
                // The file ends here; what it applied before stays.
            }
        }
        first = limit;
    }
}

// Writes one file per project run, for example Editor/2.0/Editor_2.0_english.str under folder for
// project Editor, version 2.0. Its strings carry the English text, the context and an empty
// "translated" element; apply_file() later reads the translations from elements of that name.
void write_string_files(const StrAsc& folder)
{
    const Sections& sections = get_sections();
    for (std::size_t first = 0; first < sections.size();) {
        std::size_t limit = run_end(sections, first, sections.size(), false);
        const LocalStringLoader& run_head = *sections[first];
        Xml::Element root(u"stringfile");
        root.set_attr_str(run_head.get_project(), u"product");
        root.set_attr_str(run_head.get_version(), u"version");
        root.set_attr_uint4(1033, u"languageid");
        for (std::size_t begin = first; begin < limit;) {
            // Neighbouring sections of the same name go into a single group element, the
            // counterpart of apply_file(), which gives one group to the whole run of sections.
            std::size_t end = run_end(sections, begin, limit, true);
            auto group = root.add_child(ElementPtr(new Xml::Element(u"group")));
            group->set_attr_str(sections[begin]->get_section(), u"name");
            for (std::size_t i = begin; i < end; ++i) {
                for (const auto& [id, entry] : sections[i]->get_strings()) {
                    auto string = group->add_child(ElementPtr(new Xml::Element(u"string")));
                    string->set_attr_uint4(id, u"name");
                    string->add_child(ElementPtr(new Xml::Element(u"english", StrUni(entry.english, true))));
                    string->add_child(ElementPtr(new Xml::Element(u"translated")));
                    string->add_child(ElementPtr(new Xml::Element(u"context", StrUni(entry.context, true))));
                }
            }
            begin = end;
        }
        StrAsc target = join_path({folder, run_head.get_project(), run_head.get_version()});
        create_dir_path(target);
        StrAsc file_name(run_head.get_project());
        file_name += "_";
        file_name += run_head.get_version();
        file_name += "_english.str";
        target = join_path({target, file_name});
        // The document is built in memory first, so the file is replaced with complete content in
        // one call.
        std::ostringstream out;
        out << "<?xml version='1.0'?>\r\n";
        root.output(out, true, 0, true, false);
        out << "\r\n\r\n";
        // A file that cannot be written is passed over.
        Platform::replace_file(target.view(), out.str());
        first = limit;
    }
}

namespace {

// Whether the file is an English string file: its root is "stringfile" with
// the languageid 1033. A file the parser refuses is reported and is not.
bool is_english_string_file(const StrAsc& path)
{
    // Read as a stream: the tree may hold large files of other kinds, whose
    // first bytes already tell.
    std::ifstream in(path.c_str(), std::ios::binary);
    // Only the root's attributes are looked at. Another root element, or a second element before a
    // languageid has appeared, ends the reading with false.
    if (!in)
        return false;
    try {
        Xml::EventParser parser;
        bool root_seen = false;
        for (;;) {
            int event = parser.parse_next(in);
            if (event == Xml::EventParser::event_start_element) {
                // A second element: the root's attributes named no language.
                if (root_seen || !name_is(parser.get_element_name(), u"stringfile"))
                    return false;
                root_seen = true;
            } else if (event == Xml::EventParser::event_attribute) {
                // Compared as text, so the attribute must read exactly 1033.
                if (name_is(parser.get_attribute_name(), u"languageid"))
                    return parser.get_value() == StrUni(u"1033");
            } else if (event == Xml::EventParser::event_end_document) {
                return false;
            }
        }
    } catch (const std::exception& e) {
        std::cout << "error parsing " << path.c_str() << ": " << e.what() << std::endl;
        return false;
    }
}

// Finds the characters that cannot stand as they are in a double-quoted XML attribute.
// pack_string_project() writes product and version between such quotes without escaping them.
bool holds_markup(const StrAsc& text)
{
    return text.view().find_first_of("\"<&") != std::string_view::npos;
}

} // namespace

void pack_string_project(const StrAsc& input_folder, const StrAsc& output_file, const StrAsc& product,
                         const StrAsc& version)
{
    // Checked first, before the folder is searched or the output opened.
    if (holds_markup(product) || holds_markup(version))
        throw std::invalid_argument("invalid product or version text");
    // Walks the tree breadth first: a folder's children join the end of the queue. The input may
    // also be a single string file. An earlier packed project lying in the tree is not collected,
    // because its root is "stringproject".
    std::vector<StrAsc> english;
    std::deque<Win32::FileSystemObject> queue{Win32::FileSystemObject(input_folder)};
    while (!queue.empty()) {
        Win32::FileSystemObject entry = queue.front();
        queue.pop_front();
        // Without the test for "." and ".." a folder listing itself or its parent would be walked
        // again and again.
        if (!entry.get_exists() || entry.get_name() == StrAsc(".") || entry.get_name() == StrAsc(".."))
            continue;
        if (entry.is_directory()) {
            std::list<Win32::FileSystemObject> children;
            entry.get_children(children, "*.*");
            queue.insert(queue.end(), children.begin(), children.end());
        } else if (is_english_string_file(entry.get_full_path())) {
            english.push_back(entry.get_full_path());
        }
    }
    // Comes before the output is opened, because mode "wb" empties an existing file; with nothing
    // to pack the old output stays.
    if (english.empty())
        throw std::invalid_argument("no string files in input directory");

    FilePtr output_file_ptr(open_file(output_file, StrAsc("wb")));
    std::FILE* output = output_file_ptr.get();
    if (output == nullptr)
        throw std::invalid_argument("failed to open output file");
    // Fails on a short write. A count of zero is accepted, which happens when a block consists of
    // nothing but the skipped declaration.
    auto put = [&](const void* bytes, std::size_t count) {
        if (count != 0 && std::fwrite(bytes, 1, count, output) != count)
            throw std::invalid_argument("failed to write output file");
    };
    auto put_text = [&](std::string_view text) { put(text.data(), text.size()); };
    put_text("<?xml version='1.0'?>\r\n<stringproject product=\"");
    put_text(product.view());
    put_text("\" version=\"");
    put_text(version.view());
    put_text("\">\r\n");
    // An XML declaration may stand only at the very start of a document, so the copy in front of
    // each packed file is cut. This is the exact text write_string_files() begins with, 21
    // characters; a full first block of 1024 bytes then contributes 1003.
    static constexpr std::string_view declaration = "<?xml version='1.0'?>";
    for (const StrAsc& path : english) {
        FilePtr file_ptr(open_file(path, StrAsc("rb")));
        std::FILE* file = file_ptr.get();
        if (file == nullptr)
            continue;
        char block[1024];
        bool first = true;
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
            std::size_t skip = 0;
            if (first && std::string_view(block, got).starts_with(declaration))
                skip = declaration.size();
            first = false;
            put(block + skip, got - skip);
        }
        put_text("\r\n");
    }
    put_text("</stringproject>\r\n");
    // Forces out what the C library still buffers, so that a write error such as a full disk is
    // reported here instead of going unnoticed when the file is closed.
    if (std::fflush(output) != 0)
        throw std::invalid_argument("failed to write output file");
}

StrAsc find_string_file(const StrAsc& product, const StrAsc& version, uint4 language_id, const StrAsc& base_folder)
{
    // Stays empty when no file matches. The search does not stop at a match, so the last one in
    // listing order is returned.
    StrAsc result;
    for (const StrAsc& path : string_files_of(base_folder, product, version)) {
        StringFileHeader header;
        if (!read_header_of(path, header))
            continue;
        // Only the low ten bits of the language numbers are compared: 1033 is 0x409 and 2057 is
        // 0x809, both 9 in those bits, so a file of either serves a request for the other. The
        // header's product is not compared; the folder stands for it.
        if ((header.languageid & 0x3FF) == (language_id & 0x3FF) && header.version == version)
            result = path;
    }
    return result;
}

namespace {

// Keys compared byte by byte, letter case counting.
struct ByteLess {
    bool operator()(const StrAsc& a, const StrAsc& b) const { return a.view() < b.view(); }
};

// A product or version text that would lead a written file out of its
// folder: a separator, NUL, or a name of the folder itself or its parent.
bool unsafe_folder_name(const StrAsc& text)
{
    // The length 3 is given explicitly because a string_view made from the bare literal would end
    // before the NUL and not search for it.
    std::string_view view = text.view();
    return view.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos || view == "." ||
           view == "..";
}

// The first child "english" of a string element; the reader's null reference
// when there is none.
Xml::Element& english_of(Xml::Element& string)
{
    // The exception leaves update_english_string_project() altogether, before its project file has
    // been replaced.
    auto found = string.find_child(u"english");
    if (found == string.end())
        throw SharedPtrException<Xml::Element>();
    return **found;
}

// A missing attribute or one that is not a number gives false instead of an exception, so such a
// file is just not of that language.
bool is_language(Xml::Element& element, uint4 language_id)
{
    auto found = element.find_attr(u"languageid");
    if (found == element.attr_end())
        return false;
    try {
        return element.get_attr_uint4(u"languageid") == language_id;
    } catch (const std::exception&) {
        return false;
    }
}

// A missing attribute gives an empty text, not an exception. Used as a map key, this makes
// elements without the attribute match one another.
StrAsc attr_text(Xml::Element& element, const char16_t* name)
{
    StrAsc text;
    auto found = element.find_attr(name);
    if (found != element.attr_end())
        text = found->second.to_utf8();
    return text;
}

} // namespace

void unpack_string_project(std::istream& in, const StrAsc& output_folder)
{
    // An empty output folder means the current directory.
    StrAsc folder = output_folder.length() == 0 ? get_current_dir() : output_folder;
    // The reader's offsets count from where the stream stood.
    std::streamoff base = in.tellg();
    // tellg() returns -1 when the stream cannot tell its position; the offsets are then taken as
    // counting from zero.
    if (base < 0)
        base = 0;
    Xml::Element root(StrUni{});
    Xml::ElementSpans spans;
    // Fills the tree and, for its elements, the offsets of their first and last byte. The spans
    // are looked up by the element's address, so the tree has to live as long as they are used.
    Xml::input_with_spans(root, in, spans);
    if (!name_is(root.get_name(), u"stringproject"))
        throw std::invalid_argument("input is not a string project");
    for (const ElementPtr& file : root) {
        if (!name_is(file->get_name(), u"stringfile"))
            continue;
        StrAsc product = attr_text(*file, u"product");
        StrAsc version = attr_text(*file, u"version");
        uint4 language = file->get_attr_uint4(u"languageid");
        // Both texts come from the input and become folder names as well as parts of the file
        // name. A refused one stops the unpacking; files written before it remain.
        if (unsafe_folder_name(product) || unsafe_folder_name(version))
            throw Win32::OsException(0, "failed to open output file");
        // The name is built as product_version_language.str, so files of one product and version
        // in different languages share a folder.
        StrAsc name(product);
        name.append('_');
        name.append(version);
        name.append('_');
        name.append(get_language_name(language));
        name.append(".str");
        StrAsc file_folder = join_path({folder, product, version});
        create_dir_path(file_folder);
        FilePtr out(open_file(join_path({file_folder, name}), StrAsc("wb")));
        if (!out)
            throw Win32::OsException("failed to open output file");
        StrAsc bytes;
        // The element's own bytes are copied from the input instead of writing the tree out, which
        // keeps its spacing, quoting and encoding unchanged. Both ends of the span are included.
        Xml::ElementSpan span = spans[file.get_rep()];
        read_stream_range(bytes, in, base + span.first, base + span.last);
        if (std::fwrite(bytes.data(), 1, bytes.length(), out.get()) != bytes.length() || std::fflush(out.get()) != 0)
            throw Win32::OsException("failed to write output file");
    }
}

void unpack_string_project(const StrAsc& input_file, const StrAsc& output_folder)
{
    // Binary mode keeps stream positions equal to byte offsets in the file; a translation of line
    // ends would shift them against the spans.
    std::ifstream in(input_file.c_str(), std::ios::binary);
    if (!in)
        throw Win32::OsException("failed to open input");
    unpack_string_project(in, output_folder);
}

// Works in two passes. The first collects the bytes of the English elements of english_file by
// product, group and string name. The second copies project_file into memory and puts those bytes
// in place of its own "english" elements wherever all three names match. Strings that have no
// counterpart keep their text, and strings found in english_file alone are not added.
void update_english_string_project(const StrAsc& project_file, const StrAsc& english_file)
{
    // product -> group -> string -> the new "english" element, byte for byte.
    std::map<StrAsc, std::map<StrAsc, std::map<StrAsc, StrAsc, ByteLess>, ByteLess>, ByteLess> texts;
    {
        std::ifstream in(english_file.c_str(), std::ios::binary);
        if (!in)
            throw std::invalid_argument("failed to open input");
        Xml::Element root(StrUni{});
        Xml::ElementSpans spans;
        Xml::input_with_spans(root, in, spans);
        for (const ElementPtr& file : root) {
            if (!name_is(file->get_name(), u"stringfile") || !is_language(*file, 1033))
                continue;
            // Creates the entry on first use and shares it afterwards, so several files of one
            // product are merged. If a string occurs twice, the later text wins, because
            // read_stream_range() clears its target first.
            auto& groups = texts[attr_text(*file, u"product")];
            for (const ElementPtr& group : *file) {
                if (!name_is(group->get_name(), u"group"))
                    continue;
                auto& strings = groups[attr_text(*group, u"name")];
                for (const ElementPtr& string : *group) {
                    if (!name_is(string->get_name(), u"string"))
                        continue;
                    // The stream was opened at its start, so the offsets need no base here, unlike
                    // in unpack_string_project().
                    Xml::ElementSpan span = spans[&english_of(*string)];
                    read_stream_range(strings[attr_text(*string, u"name")], in, span.first, span.last);
                }
            }
        }
    }

    std::string result;
    {
        // The block closes the stream on the project file before that file is replaced further
        // down.
        Win32::FileSystemObject info(project_file);
        std::ifstream in(project_file.c_str(), std::ios::binary);
        if (!info.get_exists() || !in)
            throw std::invalid_argument("unable to open the output file");
        Xml::Element root(StrUni{});
        Xml::ElementSpans spans;
        Xml::input_with_spans(root, in, spans);
        // The stretches between the exchanged elements are copied as they stand.
        int8 copied_to = 0;
        StrAsc bytes;
        // Appends the bytes from copied_to up to, but not including, end. The range is empty when
        // two exchanged elements touch, and nothing is appended then.
        auto copy_up_to = [&](int8 end) {
            read_stream_range(bytes, in, copied_to, end - 1);
            result.append(bytes.c_str(), bytes.length());
        };
        for (const ElementPtr& file : root) {
            // The language is not tested here: the English text is exchanged in the product's
            // string files of whatever language.
            if (!name_is(file->get_name(), u"stringfile"))
                continue;
            auto product = texts.find(attr_text(*file, u"product"));
            if (product == texts.end())
                continue;
            for (const ElementPtr& group : *file) {
                auto strings = product->second.find(attr_text(*group, u"name"));
                if (strings == product->second.end())
                    continue;
                for (const ElementPtr& string : *group) {
                    auto text = strings->second.find(attr_text(*string, u"name"));
                    if (text == strings->second.end())
                        continue;
                    Xml::ElementSpan span = spans[&english_of(*string)];
                    // For an element at bytes 100 to 149 this copies 0 to 99, then the new text
                    // follows and copied_to becomes 150. It depends on visiting elements in
                    // document order, so that the offsets only grow.
                    copy_up_to(span.first);
                    result.append(text->second.c_str(), text->second.length());
                    copied_to = span.last + 1;
                }
            }
        }
        // Copies the rest after the last exchanged element, or the entire file when nothing
        // matched.
        copy_up_to(int8(info.get_size()));
    }
    // Written beside the project and renamed over it: a failure half-way
    // leaves the old project.
    if (!Platform::replace_file(project_file.view(), result))
        throw std::invalid_argument("failed to open output for overwriting");
}

} // namespace Tev::StringLoader

namespace Tev {

// Reads the bytes first to last, both included, so 10 to 12 is three bytes. A reversed or negative
// range gives an empty dest. A range beyond the end of the stream gives the bytes there are,
// without an error, so a caller that must have them all has to compare the length.
void read_stream_range(StrAsc& dest, std::istream& in, int8 first, int8 last)
{
    dest.clear();
    if (last < first || first < 0)
        return;
    // Needed because earlier reading, such as parsing to the end, can leave the fail state set,
    // and seekg() does not move a stream in that state.
    in.clear();
    in.seekg(std::streamoff(first));
    int8 left = last - first + 1;
    char block[2048];
    while (left > 0 && in) {
        // A range of 5000 bytes is read as 2048, 2048 and 904. At the end of the stream read()
        // sets the fail state but gcount() still tells how many bytes arrived; they are appended
        // before the loop condition ends the reading.
        in.read(block, std::streamsize(std::min<int8>(left, int8(sizeof block))));
        std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        dest.append(block, uint4(got));
        left -= got;
    }
}

} // namespace Tev
