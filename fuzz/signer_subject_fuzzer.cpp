// The report of `osslsigncode verify` quotes the certificate of whoever signed the file, so its
// subject is the signer's to choose.
#include "app/services/update/installer_launch_qt.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(pavexa::fuzz::bytesOf(data, size));
    // The input whole as a report, and as the subject line of an otherwise ordinary one.
    pavexa::signerCommonName(text);
    pavexa::signerCommonName(
        QStringLiteral("Signature Index: 0  (Primary Signature)\n"
                       "Signer's certificate:\n\t------------------\n\tSigner #0:\n"
                       "\t\tSubject: %1\n\t\tIssuer : /CN=Root\nSignature verification: ok\n")
            .arg(text));
    return 0;
}
