// The properties' host folder: a small DOS tree with the awkward things a real one may hold
// (names in two cases, links inside and out, a dangling link, a loop, a FIFO, a read-only
// file), removed when the process ends.
#include "tests/properties/fuzz_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "fixtures/host_file.h"
#include "tests/support/drive_setup.h"

namespace properties {

namespace {

void Link(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + path);
}

// Plants the tree's files and maps its drives, Z: included, so that no drive is on the host
// root.
const testing_support::DriveTree& Planted(FuzzHost& host) {
    testing_support::DriveTree& tree = host.tree;
    tree.MapDrive('C', "c");
    tree.MapDrive('D', "d");
    tree.MapDrive('Z', "z");
    for (const char* folder : {"c/bbs/Data", "c/bbs/sub/deeper", "c/scratch", "d/work"}) {
        tree.MakeFolder(folder);
    }
    host.secret = tree.Path("outside/secret.txt");
    fixtures::WriteHostFile(host.secret, "not to be touched\n");
    const std::string bbs = tree.Path("c/bbs");
    fixtures::WriteHostFile(bbs + "/Data/GAMES.DAT", "upper");
    fixtures::WriteHostFile(bbs + "/Data/games.dat", "lower");
    fixtures::WriteHostFile(bbs + "/Data/Mixed.Txt", "mixed");
    fixtures::WriteHostFile(bbs + "/sub/deeper/leaf.txt", "leaf");
    fixtures::WriteHostFile(bbs + "/syspaths.cfg", std::string(360, ' '));
    fixtures::WriteHostFile(bbs + "/readonly.txt", "read only");
    chmod((bbs + "/readonly.txt").c_str(), 0444);
    fixtures::WriteHostFile(tree.Path("d/work/file.txt"), "on d");
    Link("Data", bbs + "/link-in");
    Link("nowhere", bbs + "/dangling");
    Link("loop-b", bbs + "/loop-a");
    Link("loop-a", bbs + "/loop-b");
    Link("../../outside/secret.txt", bbs + "/out-link");
    if (mkfifo((bbs + "/fifo").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    return tree;
}

}  // namespace

const FuzzHost& TheFuzzHost() {
    // The drives go before the tree, so the process leaves the tree before it is removed.
    static FuzzHost host;
    static const testing_support::DriveSetup drives(Planted(host), "c/bbs");
    return host;
}

}  // namespace properties
