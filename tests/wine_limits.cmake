# Cases of the Windows build that cannot hold under Wine, as "<program>.<suite>.<case>|<reason>":
# each needs something real Windows has and Wine (8.0) lacks. tests/CMakeLists.txt marks them.
set(PAVEXA_WINE_LIMITS
)
