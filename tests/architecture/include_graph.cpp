// Checks every `#include "..."` under a source tree against the allowed
// include graph written in the architecture page.
//
//   include_graph PAGE.md SRC_DIR [--edges]
//
// The page holds the graph in a fenced block opened by ```include-graph:
// one line per folder of SRC_DIR, `folder -> allowed, allowed, ...`, where
// an allowed entry is a folder or a single file of one (`link/board_wire.h`),
// and `#` starts a comment. A file may always include its own folder and
// anything in angle brackets. Everything else is reported with file, line
// and edge, and so is a folder the graph does not know: a new folder has to
// be given its place in the graph before its first include. Exit status 0
// when every include is allowed, 1 when one is not, 2 when the page or the
// tree cannot be read. --edges lists the edges found between folders.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
    std::set<std::string> folders; // every file of these
    std::set<std::string> files;   // "folder/name.h"
    std::string text;              // as written, for the message
};

using Graph = std::map<std::string, Rule>;

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool plain_name(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/';
    });
}

// The graph from the page's ```include-graph block; an error text when the
// page has no such block or a line of it cannot be read.
std::optional<Graph> read_graph(const fs::path& page, std::string& error)
{
    std::ifstream in(page);
    if (!in) {
        error = "cannot read " + page.string();
        return std::nullopt;
    }
    Graph graph;
    bool inside = false, found = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (!inside) {
            if (t == "```include-graph") {
                inside = found = true;
            }
            continue;
        }
        if (t.rfind("```", 0) == 0) {
            inside = false;
            continue;
        }
        const std::string content = trim(t.substr(0, t.find('#')));
        if (content.empty())
            continue;
        const auto arrow = content.find("->");
        const std::string folder = trim(content.substr(0, arrow));
        if (arrow == std::string::npos || !plain_name(folder) || folder.find('/') != std::string::npos) {
            error = page.string() + ":" + std::to_string(number) + ": expected `folder -> allowed, ...`";
            return std::nullopt;
        }
        if (graph.count(folder)) {
            error = page.string() + ":" + std::to_string(number) + ": " + folder + " has a second line";
            return std::nullopt;
        }
        Rule rule;
        rule.text = trim(content.substr(arrow + 2));
        std::stringstream entries(rule.text);
        std::string entry;
        while (std::getline(entries, entry, ',')) {
            entry = trim(entry);
            if (entry.empty())
                continue;
            if (!plain_name(entry)) {
                error = page.string() + ":" + std::to_string(number) + ": cannot read `" + entry + "`";
                return std::nullopt;
            }
            (entry.find('/') == std::string::npos ? rule.folders : rule.files).insert(entry);
        }
        graph.emplace(folder, std::move(rule));
    }
    if (!found) {
        error = page.string() + " has no ```include-graph block";
        return std::nullopt;
    }
    return graph;
}

bool source_file(const fs::path& p)
{
    static const std::set<std::string> extensions = {".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inl", ".ipp"};
    return extensions.count(p.extension().string()) > 0;
}

// The quoted name of an #include line, if the line is one.
std::optional<std::string> quoted_include(const std::string& line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return std::nullopt;
    const auto end = line.find('"', i + 1);
    if (end == std::string::npos)
        return std::nullopt;
    return line.substr(i + 1, end - i - 1);
}

// "folder/rest" of a path inside the tree, in forward slashes.
std::string tree_relative(const fs::path& p, const fs::path& root)
{
    return p.lexically_normal().lexically_relative(root).generic_string();
}

std::string first_component(const std::string& relative) { return relative.substr(0, relative.find('/')); }

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: include_graph PAGE.md SRC_DIR [--edges]\n");
        return 2;
    }
    const fs::path page = argv[1];
    const fs::path root = fs::path(argv[2]).lexically_normal();
    const bool list_edges = argc > 3 && std::string(argv[3]) == "--edges";

    std::string error;
    const auto graph = read_graph(page, error);
    if (!graph) {
        std::fprintf(stderr, "include_graph: %s\n", error.c_str());
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "include_graph: %s is not a folder\n", root.string().c_str());
        return 2;
    }
    // An allowed entry names a folder with a line of its own, and a file
    // allowed of a folder the tree has is there: a misspelt or moved name
    // would otherwise allow nothing, or allow what no longer exists. (A
    // folder may have its line before it has its files.)
    int problems = 0;
    for (const auto& [folder, rule] : *graph) {
        for (const std::string& to : rule.folders)
            if (!graph->count(to)) {
                std::printf("%s: line of %s: %s has no line of its own\n", page.string().c_str(), folder.c_str(),
                            to.c_str());
                ++problems;
            }
        for (const std::string& to : rule.files)
            if (!graph->count(first_component(to)) ||
                (fs::is_directory(root / first_component(to)) && !fs::is_regular_file(root / to))) {
                std::printf("%s: line of %s: %s is not a file of a folder of the graph\n", page.string().c_str(),
                            folder.c_str(), to.c_str());
                ++problems;
            }
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && source_file(it->path()))
            files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "include_graph: cannot read %s: %s\n", root.string().c_str(), ec.message().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());

    std::map<std::pair<std::string, std::string>, int> edges;
    std::set<std::string> unknown_folders;
    int includes = 0;
    for (const fs::path& file : files) {
        const std::string relative = tree_relative(file, root);
        const std::string folder = first_component(relative);
        const std::string shown = (root / relative).generic_string();
        if (relative.find('/') == std::string::npos) {
            std::printf("%s: a file outside every folder of the graph\n", shown.c_str());
            ++problems;
            continue;
        }
        const auto rule = graph->find(folder);
        if (rule == graph->end() && unknown_folders.insert(folder).second) {
            std::printf("%s: folder %s is not in the graph of %s\n", shown.c_str(), folder.c_str(), page.string().c_str());
            ++problems;
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const auto name = quoted_include(line);
            if (!name)
                continue;
            ++includes;
            // As the compiler looks: beside the file first, then from the
            // top of the tree (the one include folder of every library).
            std::string target;
            const fs::path beside = file.parent_path() / *name;
            if (name->find('/') == std::string::npos || fs::exists(beside))
                target = tree_relative(beside, root);
            else
                target = tree_relative(root / *name, root);
            const std::string to = first_component(target);
            if (target.rfind("..", 0) == 0 || target.find('/') == std::string::npos) {
                std::printf("%s:%d: %s -> \"%s\": outside every folder of the graph\n", shown.c_str(), number,
                            folder.c_str(), name->c_str());
                ++problems;
                continue;
            }
            if (to == folder)
                continue;
            ++edges[{folder, to}];
            if (rule == graph->end())
                continue; // reported once above
            if (!graph->count(to)) {
                std::printf("%s:%d: %s -> %s (%s): %s is not a folder of the graph\n", shown.c_str(), number,
                            folder.c_str(), to.c_str(), target.c_str(), to.c_str());
                ++problems;
                continue;
            }
            if (rule->second.folders.count(to) || rule->second.files.count(target))
                continue;
            std::printf("%s:%d: %s -> %s (%s) is not allowed; %s may include: %s\n", shown.c_str(), number,
                        folder.c_str(), to.c_str(), target.c_str(), folder.c_str(),
                        rule->second.text.empty() ? "nothing of ours" : rule->second.text.c_str());
            ++problems;
        }
    }

    if (list_edges)
        for (const auto& [edge, count] : edges)
            std::printf("%s -> %s: %d\n", edge.first.c_str(), edge.second.c_str(), count);
    if (problems > 0) {
        std::printf("%d include(s) or folder(s) outside the graph of %s\n", problems, page.string().c_str());
        return 1;
    }
    std::printf("%d quoted includes in %zu files, %zu edges between folders, all in the graph of %s\n", includes,
                files.size(), edges.size(), page.string().c_str());
    return 0;
}
