#pragma once

#include "device/HidBackend.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The Linux hidraw back-end. Nodes are found under <sysfs>/class/hidraw
// (VORNEL_SYSFS_ROOT, default /sys) and opened as <dev>/<node>
// (VORNEL_DEV_ROOT, default /dev), so tests can stand up fake trees. Each
// node's report descriptor is split into top-level collections and every
// collection is presented as an interface of its own, numbered 1..n in
// descriptor order as Windows numbers them ("&col01"); a node with a single
// collection gets no "&col".
class CHidrawBackend : public IHidBackend
{
public:
    // Roots from the environment.
    CHidrawBackend();
    CHidrawBackend(std::filesystem::path sysfsRoot, std::filesystem::path devRoot);

    const char *Name() const override { return "hidraw"; }
    bool Enumerate(std::vector<std::string> &paths) override;
    bool Describe(const std::string &path, HidInterfaceInfo &info) override;
    std::shared_ptr<IHidChannel> Open(const std::string &path, const HidOpenFlags &flags,
                                      HidInterfaceInfo &info) override;
    bool Probe(const std::string &path) override;

    // What sysfs says about one node.
    struct Node
    {
        std::string name; // "hidraw3"
        std::uint16_t bus = 0;
        HidAttributes attributes;
        int interfaceNumber = 0;
        std::vector<HidCollection> collections;
    };
    // Reads a node's ids and interface number, and its report descriptor
    // when withCollections is set. Nothing when the node is unusable.
    std::optional<Node> ReadNode(const std::string &name, bool withCollections) const;

    // The path of collection index (0-based) of a node.
    std::string PathOf(const Node &node, std::size_t index) const;

private:
    // The node name and collection index a path names, checked against the
    // node as it is now (same ids and interface number).
    std::optional<Node> Resolve(const std::string &path, std::size_t &index,
                                bool withCollections) const;

    static void FillInfo(Node &node, std::size_t index, const std::string &path,
                         HidInterfaceInfo &info);

    std::filesystem::path m_sysfsRoot;
    std::filesystem::path m_devRoot;
};
