// Reading and writing a 20 MB XML document with the system's XML classes
// against expat, so that changes to the reader, the writer or the event
// parser can be judged. The document looks like a large configuration
// summary: nested settings with attributes, text with entities and non-ASCII
// characters, and some CDATA sections.
#include "foundation/xml.h"
#include "foundation/strings.h"
#include "foundation/xml_event_parser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;

constexpr std::size_t document_size = 20u << 20;

SharedPtr<Element> build_tree()
{
    SharedPtr<Element> root(new Element(u"summary"));
    root->get_attr_str(u"xmlns") = u"urn:tev:summary";
    root->set_attr_str("2.1", u"version");
    std::size_t bytes = 0;
    for (uint4 device = 0; bytes < document_size; ++device) {
        auto d = root->add_child(SharedPtr<Element>(new Element(u"device")));
        d->set_attr_uint4(device, u"id");
        d->set_attr_str("KV2700X \xE2\x80\x93 field station", u"model");
        for (uint4 s = 0; s < 40; ++s) {
            auto setting = d->add_child(SharedPtr<Element>(new Element(u"setting")));
            setting->set_attr_uint4(s, u"id");
            setting->set_attr_str("Pelgram Address", u"name");
            setting->set_attr_bool(s % 2 == 0, u"readOnly");
            if (s % 10 == 9) {
                setting->set_cdata(u"<script> if (a < b && c) { run(); } </script>");
                setting->set_cdata_section(true);
            } else {
                setting->set_cdata(StrUni(("value \"" + std::to_string(device * 40 + s) + "\" & caf\xC3\xA9").c_str(), true));
            }
            bytes += 110;
        }
    }
    return root;
}

const std::string& document()
{
    static const std::string text = [] {
        std::ostringstream out;
        build_tree()->output(out, true, 0, true, true);
        return out.str();
    }();
    return text;
}

void BM_TevTreeRead(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        Element root(u"");
        // Read in place, as expat reads its buffer.
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        root.input(in);
        benchmark::DoNotOptimize(root.child_count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TevEventParser(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        Tev::Xml::EventParser parser;
        std::size_t events = 0;
        while (parser.parse_next(in) != Tev::Xml::EventParser::event_end_document)
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The writer's own work: its destination's memory is taken once, before the
// runs, as the peer's is (growing memory costs page faults that have nothing
// to do with the writer, and dwarf it on a virtual machine).
void BM_TevTreeWrite(benchmark::State& state)
{
    SharedPtr<Element> root = build_tree();
    Tev::OStrAscStream out;
    out.str().reserve(uint4(document().size() + 4096));
    for (auto _ : state) {
        out.str().clear();
        root->output(out, true, 0, true, true);
        benchmark::DoNotOptimize(out.str().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.str().length()));
}

// The writer's peer: the same bytes written with fwrite in the pieces a
// writer makes (a piece ends before each "<" and after each double quote)
// into memory taken once, before the runs.
const std::vector<std::pair<std::size_t, std::size_t>>& document_pieces()
{
    static const std::vector<std::pair<std::size_t, std::size_t>> pieces = [] {
        const std::string& text = document();
        std::vector<std::pair<std::size_t, std::size_t>> v;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bool ends = text[i] == '"' || (i + 1 < text.size() && text[i + 1] == '<');
            if (ends) {
                v.emplace_back(start, i + 1 - start);
                start = i + 1;
            }
        }
        if (start < text.size())
            v.emplace_back(start, text.size() - start);
        return v;
    }();
    return pieces;
}

void BM_FwriteDocument(benchmark::State& state)
{
    const std::string& text = document();
    const auto& pieces = document_pieces();
    std::vector<char> memory(text.size() + 4096);
    for (auto _ : state) {
        std::FILE* file = fmemopen(memory.data(), memory.size(), "w");
        for (const auto& [start, length] : pieces)
            std::fwrite(text.data() + start, 1, length, file);
        std::fclose(file);
        benchmark::DoNotOptimize(memory.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Expat with handlers that do nothing: the cost of tokenising alone.
void BM_ExpatParseOnly(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_Status status = XML_Parse(parser, text.data(), int(text.size()), 1);
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK)
            state.SkipWithError("expat failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Expat building a plain tree of std::string names, attributes and texts:
// the nearest like-for-like to the tree reader.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<Node>> children;
};

struct TreeBuilder {
    Node root;
    std::vector<Node*> open;
};

void BM_ExpatTreeRead(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        TreeBuilder builder;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &builder);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* b = static_cast<TreeBuilder*>(data);
                Node* node = &b->root;
                if (!b->open.empty()) {
                    b->open.back()->text.clear();
                    b->open.back()->children.push_back(std::make_unique<Node>());
                    node = b->open.back()->children.back().get();
                }
                node->name = name;
                for (int i = 0; attrs[i]; i += 2)
                    node->attributes.emplace_back(attrs[i], attrs[i + 1]);
                b->open.push_back(node);
            },
            [](void* data, const XML_Char*) { static_cast<TreeBuilder*>(data)->open.pop_back(); });
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
            static_cast<TreeBuilder*>(data)->open.back()->text.append(s, std::size_t(len));
        });
        XML_Status status = XML_Parse(parser, text.data(), int(text.size()), 1);
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        benchmark::DoNotOptimize(builder.root.children.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_TevTreeRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExpatTreeRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TevEventParser)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExpatParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TevTreeWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FwriteDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
