#pragma once

#include <QString>

namespace pavexa::test {

// Writes the smallest well-formed 64-bit Windows executable: headers and one section whose code
// only returns. Enough for Authenticode tools to sign and verify.
void writeMinimalExecutable(const QString& path);

// A self-signed code-signing identity made with the openssl program.
struct SigningIdentity {
    QString certificate;  // PEM
    QString key;          // PEM
};
// `name` names the files; the subject is "/O=Test/CN=<name>" unless given (OpenSSL's -subj form).
SigningIdentity makeSigningIdentity(const QString& folder, const QString& name, const QString& subject = {});

// Signs `input` into `output` with osslsigncode; returns whether it worked.
bool signExecutable(const QString& input, const QString& output, const SigningIdentity& identity);

}  // namespace pavexa::test
