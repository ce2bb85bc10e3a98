// A host unloads libBRCUtil.so when it is done publishing. What the library keeps for the
// publishing thread (spare XML element blocks, the last load failure) must not hold it in
// memory after that, and its strings must leave the resource chain.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>

#include "ServerProcess.h"
#include "brindle/BRCUtil.h"
#include "platform/ui/CResourceChain.h"

namespace portal_test {
namespace {

std::string g_reportFolder;

unsigned char SaveSmallReport(uint32_t, CString* reportPath, CPromptProperties*, uint32_t) {
    const std::string path = g_reportFolder + "/unload.xml";
    std::ofstream(path, std::ios::binary) << "<Report><Title>Unload</Title></Report>\n";
    *reportPath = path.c_str();
    return 1;
}

TEST(LibraryUnload, PublishingThreadLetsTheLibraryGo) {
    ServerProcess server;
    ASSERT_EQ(server.failure(), "");
    g_reportFolder = server.folder();
    void* library = dlopen("libBRCUtil.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto publish = reinterpret_cast<decltype(&brPublishToLumoraNoUi)>(dlsym(library, "brPublishToLumoraNoUi"));
    ASSERT_NE(publish, nullptr);
    CString portalAddress, error, newsItemId;
    EXPECT_EQ(publish("Unload", "Figures", "/sales/EUROPE", server.reportServer().c_str(), &portalAddress,
                      &SaveSmallReport, 0, "demo", "demo", &error, &newsItemId),
              1)
        << error;

    ASSERT_EQ(dlclose(library), 0);
    void* stillLoaded = dlopen("libBRCUtil.so", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillLoaded, nullptr) << "the library stayed in memory after the host unloaded it";
    if (stillLoaded != nullptr)
        dlclose(stillLoaded);
    CString text;
    EXPECT_FALSE(CResourceChain::LoadString(2007, text)) << "the library's strings stayed in the chain";
}

}  // namespace
}  // namespace portal_test
