// check-windows-labdb <address>: connects to the laboratory database as "Sprawdź
// połączenie" does and prints what it tells the operator; exits 0 when it connected.
// scripts/test-windows runs it under Wine against the test server, over TLS and refused.

#include <QCoreApplication>
#include <QTextStream>

#include "LabAddress.h"
#include "LabConnectionTest.h"
#include "LabDatabase.h"
#include "LabDbError.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: check-windows-labdb <address>\n";
        return 2;
    }
    try {
        const TLabConnectionTest test = TestLabConnection(TLabAddress::Parse(arguments[1]),
                                                          TLabDatabase::NeverCancelled);
        out << test.Text << "\n";
        return test.Good ? 0 : 1;
    } catch (const TLabDbError& error) {
        out << "Zły adres: " << error.Reason() << ".\n";
        return 1;
    }
}
