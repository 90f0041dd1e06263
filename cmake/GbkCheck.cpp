// Configure-time check: exits 0 when Qt offers a GBK (code page 936) converter.
#include <QStringDecoder>
#include <QStringEncoder>

int main()
{
    return QStringDecoder("GBK").isValid() && QStringEncoder("GBK").isValid() ? 0 : 1;
}
