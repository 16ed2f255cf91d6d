# Cases of the Windows build that cannot hold under Wine, as "<program>.<suite>.<case>|<reason>":
# each needs something real Windows has and Wine (8.0) lacks. tests/CMakeLists.txt marks them.
set(_unix_readers "Debian's readers (python3 with openpyxl, rsvg-convert) are Unix programs: a Windows \
program under Wine can start one but cannot wait for it or read what it prints")
set(PAVEXA_WINE_LIMITS
  "pricing_test.Quotation.Workbook|${_unix_readers}"
  "pricing_test.PriceSheetXlsx.ReadByOpenpyxl|${_unix_readers}"
  "pricing_test.PriceSheetXlsx.ForeignWorkbook|${_unix_readers}"
  "drawing_model_test.StructureDiagram.RealReader|${_unix_readers}"
  "drawing_model_test.DataDiagram.RealReaders|${_unix_readers}"
)
