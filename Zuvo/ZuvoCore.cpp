// Anchor of the ZuvoCore library, so it builds while its folders are still empty.
namespace ZuvoCore {
int anchor()
{
    return 0;
}
} // namespace ZuvoCore
