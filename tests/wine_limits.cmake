# Cases of the Windows build that cannot hold under Wine, as "<program>.<suite>.<case>|<reason>":
# each needs something real Windows has and Wine (8.0) lacks. tests/CMakeLists.txt marks them.
set(_unix_readers "Debian's readers (python3 with openpyxl or its csv module, rsvg-convert) are Unix \
programs: a Windows program under Wine can start one but cannot wait for it or read what it prints")
set(PAVEXA_WINE_LIMITS
  "pricing_test.Quotation.Workbook|${_unix_readers}"
  "pricing_test.PriceSheetXlsx.ReadByOpenpyxl|${_unix_readers}"
  "pricing_test.PriceSheetXlsx.ForeignWorkbook|${_unix_readers}"
  "drawing_model_test.StructureDiagram.RealReader|${_unix_readers}"
  "drawing_model_test.DataDiagram.RealReaders|${_unix_readers}"
  "drawing_documents_test.Csv.ReadBack|${_unix_readers}"
  "drawing_documents_test.Csv.BillOfMaterials|${_unix_readers}"
)
foreach(_model Default ZeroKerf 200X200Modules PortraitCustom Embedded SharedSection ShortFractionalBars
               CabinetsSinglePhase LongBars)
  foreach(_case EveryCell TotalsAreTheModels)
    list(APPEND PAVEXA_WINE_LIMITS "drawing_documents_test.Models/XlsxOf.${_case}/${_model}|${_unix_readers}")
  endforeach()
endforeach()
