#include "transport/tests/support/test_pki.h"

#include "testsupport/process.h"

#include <memory>

namespace Tev::Testing {

namespace {

// Runs openssl; false (and the error noted) when it fails.
bool openssl(TestPki& pki, std::vector<std::string> args)
{
    if (!pki.error.empty())
        return false;
    args.insert(args.begin(), "openssl");
    ProcessResult result = run_process(args);
    if (result.exit_code != 0)
        pki.error = "openssl " + args[1] + " failed: " + result.err;
    return result.exit_code == 0;
}

void make_authority(TestPki& pki, const std::string& name, const std::string& subject)
{
    std::string base = (pki.dir / name).string();
    openssl(pki, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  base + ".key", "-out", base + ".crt", "-subj", "/CN=" + subject, "-days", "2", "-addext",
                  "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

TestPki::Pair make_server(TestPki& pki, const std::string& name, const std::string& host, const std::string& ca)
{
    std::string base = (pki.dir / name).string();
    std::string ca_base = (pki.dir / ca).string();
    auto extensions = pki.dir.write(name + ".ext", "subjectAltName=DNS:" + host + "\n"
                                                   "extendedKeyUsage=serverAuth\n");
    openssl(pki, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  base + ".key", "-out", base + ".csr", "-subj", "/CN=" + host});
    openssl(pki, {"x509", "-req", "-in", base + ".csr", "-CA", ca_base + ".crt", "-CAkey", ca_base + ".key",
                  "-CAcreateserial", "-out", base + ".crt", "-days", "2", "-extfile", extensions.string()});
    return {base + ".crt", base + ".key"};
}

TestPki* make_pki()
{
    auto* pki = new TestPki;
    make_authority(*pki, "ca", "Test Authority");
    pki->ca = (pki->dir / "ca.crt").string();
    pki->localhost = make_server(*pki, "localhost", "localhost", "ca");
    pki->wrong_name = make_server(*pki, "wrong", "wrong.example", "ca");
    make_authority(*pki, "rogue-ca", "Rogue Authority");
    pki->rogue_ca = (pki->dir / "rogue-ca.crt").string();
    pki->rogue_localhost = make_server(*pki, "rogue", "localhost", "rogue-ca");
    return pki;
}

} // namespace

const TestPki& test_pki()
{
    // Kept for the whole program; its folder goes when the program ends.
    static std::unique_ptr<TestPki> pki(make_pki());
    return *pki;
}

std::vector<std::string> tls_server_command(const TestPki::Pair& pair, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv{"openssl", "s_server", "-tls1_2", "-accept", "127.0.0.1:0",
                                  "-cert",   pair.certificate, "-key", pair.key, "-naccept", "1"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

unsigned short accept_port(const std::string& line)
{
    std::size_t colon = line.rfind(':');
    if (line.rfind("ACCEPT", 0) != 0 || colon == std::string::npos)
        return 0;
    return static_cast<unsigned short>(std::stoul(line.substr(colon + 1)));
}

} // namespace Tev::Testing
