// A small certificate authority for TLS tests, made with openssl once per test
// program in a temporary folder: a trusted authority with server certificates
// for "localhost" and for another name, and an authority nobody trusts with
// a "localhost" certificate of its own. Keys are P-256, so making them is quick.
#pragma once

#include "testsupport/temp_dir.h"

#include <string>
#include <vector>

namespace Tev::Testing {

struct TestPki {
    struct Pair {
        std::string certificate;
        std::string key;
    };

    TempDir dir;
    std::string ca;            // the trusted authority's certificate (a one-entry bundle)
    Pair localhost;            // signed by it, for "localhost"
    Pair wrong_name;           // signed by it, for "wrong.example"
    std::string rogue_ca;      // an authority nobody here trusts
    Pair rogue_localhost;      // signed by the rogue authority, for "localhost"
    std::string error;         // what failed while making them; empty when all is well
};

// The process's test authority, made on first use.
const TestPki& test_pki();

// Arguments of `openssl s_server -tls1_2` on 127.0.0.1 with a free port,
// serving the pair, followed by the extra arguments. It prints
// "ACCEPT 127.0.0.1:<port>" once it listens.
std::vector<std::string> tls_server_command(const TestPki::Pair& pair, const std::vector<std::string>& extra = {});

// The port of an "ACCEPT host:port" line; 0 when there is none.
unsigned short accept_port(const std::string& line);

} // namespace Tev::Testing
