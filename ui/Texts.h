// Every text the desktop program shows, UTF-8. They are the program's own wording and
// must stay byte for byte as they are; tests/ui checks them.
#pragma once

namespace korvalen::ui::texts {

// Main window.
inline constexpr char windowCaption[] = "Korvalen v 1.0";

// Menus, left to right.
inline constexpr char menuFile[] = "Файл";
// inverseNeedsReducedForm spells out the path from this menu through methodCaption to a method's
// caption, so a new name here has to be carried into that sentence too.
inline constexpr char menuCalc[] = "Расчёты";
inline constexpr char menuClear[] = "Очистка";
inline constexpr char menuHelp[] = "Справка";

// Actions: caption and hint.
inline constexpr char changeDimCaption[] = "Размерность";
inline constexpr char changeDimHint[] = "изменение размерности матрицы";
// gsvHint spells the abbreviation out: the reduced row echelon form. helpBoxText, noReduction and
// inverseNeedsReducedForm use the abbreviation as well, while noHint writes the name in full.
inline constexpr char gsvCaption[] = "Привести к ГСВ";
inline constexpr char gsvHint[] = "привести к главному ступенчатому виду";
inline constexpr char saveCaption[] = "Сохранить";
inline constexpr char saveHint[] = "сохранить результат в файл";
inline constexpr char printCaption[] = "Печать";
inline constexpr char printHint[] = "печать результата";
inline constexpr char exitCaption[] = "Выход";
inline constexpr char exitHint[] = "выход";
inline constexpr char aboutCaption[] = "О программе";
inline constexpr char aboutHint[] = "о программе";
inline constexpr char helpCaption[] = "Справка";
inline constexpr char helpHint[] = "справка";
inline constexpr char clSCaption[] = "очистить ввод";
inline constexpr char clSHint[] = "очистить исходную матрицу";
// PaneClear takes this as the name of its undo step, so after the pane is cleared the undo item
// reads Отменить «очистить результат».
inline constexpr char clRCaption[] = "очистить результат";
inline constexpr char clRHint[] = "очистить окно результата";

// Save dialog. Qt needs the pattern in brackets, so "все файлы" carries "(*)".
inline constexpr char saveSuffix[] = "txt";
inline constexpr char filterText[] = "текстовый (*.txt)";
inline constexpr char filterAll[] = "все файлы (*)";

// The print job's title.
inline constexpr char printJobTitle[] = "Korvalen";

// About box: caption and four lines.
inline constexpr char aboutBoxCaption[] = "О программе";
// Adjacent literals are joined with nothing between them, so the line ends are the \n inside the
// quotes: three of them for four lines. The blanks in front indent the name above the longer
// lines.
inline constexpr char aboutBoxText[] = "               Korvalen\n"
                                       "Автор: команда разработчиков Korvalen\n"
                                       "Связь: трекер задач проекта Korvalen\n"
                                       "Об ошибках сообщайте туда же, приложив файл результата";

// Help box: caption and three lines; the first ends in a blank.
inline constexpr char helpBoxCaption[] = "Справка";
// The last example shows a decimal on both sides of the fraction bar: 3,8/4,2 is 38/42, that is
// 19/21.
inline constexpr char helpBoxText[] = "вы можете использовать обыкновенные и десятичные дроби \n"
                                      "например: 1/2 или 3,8 или 3,8/4,2\n"
                                      "ctrl+enter - приведение к ГСВ";

// Saving and printing failures; %1 is the file name, %2 the reason or the character.
inline constexpr char saveFailed[] = "Не удалось сохранить файл «%1»: %2";
// Here %2 is the character and not a reason, unlike in saveFailed. Windows-1251 is a one-byte code
// page; signs such as → and ½, which the practice panel's notation uses, have no place in it.
inline constexpr char saveUnencodable[] =
    "Файл «%1» не сохранён: символ «%2» нельзя записать в кодировке Windows-1251. "
    "Удалите или замените его в окне результата.";
// There is no marker for a reason here, so QString::arg on this text would insert nothing and only
// log a warning.
inline constexpr char printFailed[] = "Не удалось напечатать результат";

// The report as a document: export, preview, copy. %1 is the file name, %2 the reason.
inline constexpr char previewCaption[] = "Предварительный просмотр";
inline constexpr char previewHint[] = "как будет напечатан результат";
inline constexpr char exportPdfCaption[] = "Экспорт в PDF…";
inline constexpr char exportPdfHint[] = "сохранить результат как документ PDF";
inline constexpr char exportLatexCaption[] = "Экспорт в LaTeX…";
inline constexpr char exportLatexHint[] = "сохранить последнее приведение как фрагмент LaTeX";
inline constexpr char copyReportCaption[] = "Копировать отчёт";
inline constexpr char copyReportHint[] = "скопировать отчёт последнего приведения";
inline constexpr char copyLatexCaption[] = "Копировать как LaTeX";
inline constexpr char copyLatexHint[] = "скопировать последнее приведение как фрагмент LaTeX";
inline constexpr char pdfSuffix[] = "pdf";
inline constexpr char filterPdf[] = "документ PDF (*.pdf)";
inline constexpr char latexSuffix[] = "tex";
inline constexpr char filterLatexBrackets[] = "LaTeX, квадратные скобки — bmatrix (*.tex)";
// Both LaTeX filters have the pattern *.tex, so the file name cannot tell the two kinds of
// brackets apart; only the filter chosen in the dialog can.
inline constexpr char filterLatexParentheses[] = "LaTeX, круглые скобки — pmatrix (*.tex)";
// QString::arg replaces the lowest marker still present, and chained calls also look inside text
// already inserted. A file name that itself contains %2 therefore needs both values in one call,
// arg(name, reason).
inline constexpr char exportPdfFailed[] = "Не удалось экспортировать PDF «%1»: %2";
// Lowercase and without a full stop, so that it reads on as the reason after the colon of
// exportPdfFailed.
inline constexpr char exportPdfNotPainted[] = "документ не удалось нарисовать";
inline constexpr char exportLatexFailed[] = "Не удалось экспортировать LaTeX «%1»: %2";
inline constexpr char noReduction[] = "Нет приведения: сначала приведите матрицу к ГСВ";

// Dimension dialog.
inline constexpr char dimCaption[] = "изменение размерности";
inline constexpr char dimPrompt[] = "введите размерность матрицы";
inline constexpr char dimRows[] = "строк";
inline constexpr char dimCols[] = "столбцов";
inline constexpr char dimTimes[] = "*";
inline constexpr char dimOk[] = "OK";
// The two buttons of this dialog carry English words; the Russian word for the same purpose is in
// cancelCaption and checkCancel, so a shared constant would change the wording.
inline constexpr char dimCancel[] = "Cancel";
// %1 is the largest count the grid takes.
inline constexpr char dimTooLarge[] = "Размерность не больше %1";

// A reduction under way, in the status bar, and how it ended.
inline constexpr char cancelCaption[] = "Отмена";
inline constexpr char cancelled[] = "Отменено";
// %1 the number of blocks of the report, %2 its word, %3 the seconds ("0,38").
inline constexpr char reductionDone[] = "Готово: %1 %2, %3 с";
// The word after a number: 1, 21, 101 шаг; 2–4, 22–24 шага; 0, 5–20, 25–30 шагов.
inline constexpr char stepOne[] = "шаг";
// The form follows the last digit, except where the last two are 11 to 14: 102 takes шага, but 112
// takes шагов. With 3 blocks the message reads "Готово: 3 шага, 0,38 с".
inline constexpr char stepFew[] = "шага";
// Test for the endings 11 to 14 before looking at the last digit; otherwise 11 would get шаг and
// 12 шага.
inline constexpr char stepMany[] = "шагов";
// No marker for details: on std::bad_alloc the worker's runGuarded starts a fresh outcome and sets
// just its end, so there is no failure text that could be inserted.
inline constexpr char reductionOutOfMemory[] =
    "Недостаточно памяти для вычисления: уменьшите размерность или упростите числа";
// A report beyond the pane's budget is kept on disk; %1 why it could not be.
inline constexpr char spoolFailed[] = "Расчёт остановлен: отчёт не записан на диск (%1)";
// Clearing a pane that held more than its budget: %1 the budget in megabytes.
inline constexpr char clearNotUndoable[] =
    "Результат очищен; вернуть его нельзя: отчёт больше %1 МБ";
// Before printing, exporting or copying a very long report; %1 the pages.
inline constexpr char pageLimitTitle[] = "Длинный отчёт";
// The word "около" matters: the page count of a long report is an estimate, not the result of
// laying it out.
inline constexpr char pageLimitQuestion[] = "Отчёт займёт около %1 страниц. Продолжить?";

// Matrices in and out: the "Правка" menu, the clipboard, matrix files, undo.
inline constexpr char menuEdit[] = "Правка";
// showSteps shows this bare caption while the undo stack has nothing to undo; as soon as there is
// a step, undoWhat with the step's name takes its place.
inline constexpr char undoCaption[] = "Отменить";
inline constexpr char redoCaption[] = "Повторить";
// %1 is what the command did, as below.
inline constexpr char undoWhat[] = "Отменить «%1»";
// It takes the same step name as undoWhat, so a pasted block that was undone is offered as
// Повторить «вставка».
inline constexpr char redoWhat[] = "Повторить «%1»";
inline constexpr char cutCaption[] = "Вырезать";
inline constexpr char copyCaption[] = "Копировать";
inline constexpr char pasteCaption[] = "Вставить";
inline constexpr char deleteCaption[] = "Удалить";
// What is copied is the last block of the last reduction, its cells parted by tabs and its rows by
// line ends, which a spreadsheet spreads over a range. Before the first reduction the action is
// disabled in the pane's menu.
inline constexpr char copyResultTableCaption[] = "Копировать результат как таблицу";
inline constexpr char copyResultNumbersCaption[] = "Копировать результат как числа";
// What an undoable command did.
inline constexpr char didEditCell[] = "правка ячейки";
// These names are nouns in the nominative because they stand in quotation marks inside undoWhat
// and redoWhat: Отменить «вставка». A verb or another case would not fit both sentences.
inline constexpr char didPaste[] = "вставка";
inline constexpr char didCut[] = "вырезание";
inline constexpr char didDelete[] = "удаление";
// The same words as dimCaption, but kept apart: this one names a step on the undo stack, the other
// titles the dialog.
inline constexpr char didResize[] = "изменение размерности";
inline constexpr char didOpenMatrix[] = "открытие матрицы";
// A block that does not fit: %1 x %2 the block, %3, %4 the cell (from 1), %5 the bound.
inline constexpr char pasteTooLarge[] =
    "Блок %1 × %2 от ячейки (строка %3, столбец %4) не помещается: размерность не больше %5";
// %1 is the line, from 1.
inline constexpr char textUnclosedQuote[] = "не закрыта кавычка, открытая в строке %1";
// Both quote messages begin in lowercase because they are sentence parts: the line number goes in
// first, then the finished part can stand after the colon of pasteRefused or matrixBadText.
inline constexpr char textAfterQuote[] = "лишние знаки после закрывающей кавычки в строке %1";
// Filled with a finished reason, for example "Текст не вставлен: не закрыта кавычка, открытая в
// строке 3".
inline constexpr char pasteRefused[] = "Текст не вставлен: %1";
// Matrix files; %1 is the file name.
inline constexpr char openMatrixCaption[] = "Открыть матрицу…";
inline constexpr char openMatrixHint[] = "открыть матрицу из файла .tsv, .csv, .xlsx или .ods";
inline constexpr char saveMatrixCaption[] = "Сохранить матрицу…";
inline constexpr char saveMatrixHint[] = "сохранить матрицу в файл .tsv или .csv";
inline constexpr char filterMatrices[] = "матрица (*.tsv *.csv *.txt *.xlsx *.ods)";
inline constexpr char filterTsv[] = "матрица, разделитель — табуляция (*.tsv)";
// With the semicolon as separator an entry with a decimal comma, such as 3,8, stays one cell
// without quotes.
inline constexpr char filterCsv[] = "матрица, разделитель — точка с запятой (*.csv)";
// %2 is the reason.
inline constexpr char matrixOpenFailed[] = "Не удалось открыть файл «%1»: %2";
// %2 stands in brackets, so it takes a clause such as notTextNul or notTextUtf16, not a full
// sentence.
inline constexpr char matrixNotText[] = "Файл «%1» не открыт: это не текстовый файл (%2)";
inline constexpr char notTextNul[] = "в нём есть нулевые байты";
// Latin letters and digits in UTF-16 contain a zero byte as well, so such a file would also match
// notTextNul; this text has to be chosen first for the user to learn how to convert the file.
inline constexpr char notTextUtf16[] = "он в кодировке UTF-16; сохраните его в UTF-8";
inline constexpr char matrixBadText[] = "Файл «%1» не открыт: %2";
inline constexpr char matrixEmpty[] = "В файле «%1» нет матрицы";
// %2 x %3 the matrix, %4 the bound.
inline constexpr char matrixTooLarge[] =
    "Файл «%1» не открыт: в нём матрица %2 × %3, а размерность не больше %4";
// Workbooks (.xlsx, .ods). %2 what is damaged; for the cap, %2 the mebibytes.
inline constexpr char matrixDamaged[] = "Файл «%1» не открыт: файл повреждён (%2)";
// Just the file name is filled in here; the remedy is part of the sentence, so there is no %2 as
// in matrixDamaged.
inline constexpr char matrixEncrypted[] =
    "Файл «%1» не открыт: он защищён паролем; сохраните его без пароля";
inline constexpr char matrixNotWorkbook[] = "Файл «%1» не открыт: это не таблица .xlsx или .ods";
// МиБ means units of 1048576 bytes, so the number passed as %2 has to be divided by that, not by a
// million.
inline constexpr char matrixBeyondCap[] = "Файл «%1» не открыт: в нём больше %2 МиБ ячеек";
inline constexpr char matrixNoSheet[] = "Файл «%1» не открыт: в нём нет такого листа";
inline constexpr char chooseSheetTitle[] = "Открыть матрицу";
inline constexpr char chooseSheetLabel[] = "Лист таблицы «%1»:";
inline constexpr char matrixSaveFailed[] = "Не удалось сохранить матрицу в файл «%1»: %2";
// What each step did: the menu "Вид", the inverse, the step view.
inline constexpr char menuView[] = "Вид";
inline constexpr char showOperationsCaption[] = "Показывать операции";
inline constexpr char showOperationsHint[] = "писать перед каждым шагом операции над строками";
inline constexpr char stepwiseCaption[] = "Пошагово";
inline constexpr char stepwiseHint[] = "показать приведение по шагам";
// This reading and the homogeneous one below differ in the last column. A 3 × 4 grid read as A|b
// is three equations in three unknowns with the fourth column as b.
inline constexpr char rightSideCaption[] = "Последний столбец — правая часть";
inline constexpr char rightSideHint[] = "читать матрицу как систему A|b и писать её решение";
// Here the last column belongs to A. The same 3 × 4 grid is three equations in four unknowns with
// zeros on the right, so at least one unknown is free.
inline constexpr char homogeneousCaption[] = "Однородная система";
inline constexpr char homogeneousHint[] =
    "читать всю матрицу как систему A·X = 0 и писать её решение";
inline constexpr char monospaceCaption[] = "Моноширинный шрифт";
inline constexpr char monospaceHint[] = "моноширинный шрифт в окне результата";
inline constexpr char inverseCaption[] = "Обратная матрица";
inline constexpr char inverseHint[] = "обратная матрица методом Гаусса–Жордана";
// The course's methods: "Расчёты", the determinant and Cramer's rule.
inline constexpr char determinantCaption[] = "Определитель";
// In triangular form the determinant is the product of the diagonal, and an exchange of rows flips
// its sign: a diagonal of 2 and 3 reached after one exchange gives -6.
inline constexpr char determinantHint[] = "определитель по шагам: к треугольному виду";
inline constexpr char cramerCaption[] = "Метод Крамера";
// The rule needs a square A with a nonzero determinant; together with the column b that makes n
// rows and n + 1 columns, such as 3 × 4.
inline constexpr char cramerHint[] = "решить систему A|b по формулам Крамера";
inline constexpr char methodCaption[] = "Метод";
inline constexpr char methodClassicCaption[] = "прямой и обратный ход";
// This method stops at the echelon form, which is why inverseNeedsReducedForm names the other two
// methods as the ones to choose for an inverse.
inline constexpr char methodGaussCaption[] = "метод Гаусса: ступенчатый вид";
inline constexpr char methodJordanCaption[] = "метод Жордана–Гаусса";
inline constexpr char pivotCaption[] = "Ведущий элемент";
inline constexpr char pivotFirstCaption[] = "первый ненулевой";
// A pivot of ±1 keeps whole rows whole. With 3 and 1 in a column, the pivot 1 clears the 3 by
// subtracting three times its row, while the pivot 3 would need a factor of 1/3.
inline constexpr char pivotUnitCaption[] = "±1 по возможности";
inline constexpr char pivotIntegerCaption[] = "без дробей";
inline constexpr char inverseNeedsReducedForm[] =
    "Обратная матрица находится приведением A|E к ГСВ, а метод Гаусса останавливается на "
    "ступенчатом виде. Выберите «Расчёты → Метод → прямой и обратный ход» или «метод "
    "Жордана–Гаусса».";
// Spreadsheet export. %1 is the file name, %2 the reason.
inline constexpr char exportXlsxCaption[] = "Экспорт в Excel (.xlsx)…";
inline constexpr char exportXlsxHint[] =
    "сохранить результат последнего приведения как книгу Excel";
inline constexpr char xlsxSuffix[] = "xlsx";
inline constexpr char filterXlsx[] = "книга Excel (*.xlsx)";
// As with LaTeX, the pattern equals that of filterXlsx; whether the report sheet is wanted can be
// read from the chosen filter alone, not from the file name.
inline constexpr char filterXlsxReport[] = "книга Excel с листом отчёта (*.xlsx)";
inline constexpr char exportXlsxFailed[] = "Не удалось экспортировать «%1»: %2";
inline constexpr char stepViewTitle[] = "Пошагово";
// The keys are named inside the tooltip, so it has to be reworded together with stepNext if the
// view's keys change.
inline constexpr char stepPrevious[] = "предыдущий шаг (←, Home — первый)";
inline constexpr char stepNext[] = "следующий шаг (→, End — последний)";
inline constexpr char stepPosition[] = "шаг %1 из %2";
inline constexpr char stepNone[] = "приведения ещё не было";
inline constexpr char stepEntered[] = "исходная матрица";
inline constexpr char stepWas[] = "было: %1";
// A run's results once the grid has changed after it: greyed, and saying so.
inline constexpr char resultsStale[] = "матрица изменена — нажмите Ctrl+Enter";
// %1 is the field's whole text, kept in front of the note: "ранг 2" becomes "ранг 2 (матрица
// изменена)".
inline constexpr char resultFieldStale[] = "%1 (матрица изменена)";
// The key to the step view's tints, in the tooltip of its "?".
inline constexpr char tintLegendMark[] = "?";
inline constexpr char tintPivot[] = "ведущий элемент";
inline constexpr char tintChanged[] = "изменённые ячейки";
inline constexpr char tintPivotLine[] = "ведущие строка и столбец";

// What the window remembers between runs.
inline constexpr char recentMatricesCaption[] = "Недавние матрицы";
inline constexpr char restoreMatrixCaption[] = "Восстанавливать матрицу при запуске";
inline constexpr char restoreMatrixHint[] =
    "при запуске показывать матрицу, оставленную при выходе";

// Where am I, and numbers beyond the bound.
inline constexpr char rowColumnNumbersCaption[] = "Номера строк и столбцов";
inline constexpr char rowColumnNumbersHint[] = "показывать номера строк и столбцов матрицы";
// While this item is checked, numberBound() returns the unbounded rule, and toggling it checks the
// whole grid again. boundExplained quotes the caption after that of the menu, so both must match
// it.
inline constexpr char noBoundCaption[] = "Без ограничения величины чисел";
inline constexpr char noBoundHint[] =
    "принимать любые целые и десятичные числа точно (не больше 9 знаков после запятой)";
// %1, %2: the current cell's row and column, from 1.
inline constexpr char cellPosition[] = "строка %1, столбец %2";
// explainRefusal shows this when a number is refused as out of range under the classic bound. The
// limits are digits inside the text and do not follow the check: whoever changes one must change
// the other. They hold for the numerator and the denominator separately.
inline constexpr char boundExplained[] =
    "Числа ограничены: числитель и знаменатель — от -2147483648 до 46340, не больше 9 знаков "
    "после запятой. Снять ограничение: Вид → Без ограничения величины чисел";
// The counterpart for a number refused although the bound is lifted: the limits on decimal places
// and on the exponent remain, so there is no menu item left to point to.
inline constexpr char unboundedExplained[] =
    "Без ограничения величины: не больше 9 знаков после запятой, порядок не больше 1000";

// "Варианты для контрольной": variants of one exercise for a test, with their key.
inline constexpr char variantsTitle[] = "Варианты для контрольной";
inline constexpr char variantsKind[] = "Задание";
inline constexpr char variantsKindUnique[] = "система с единственным решением";
inline constexpr char variantsKindFree[] = "система со свободными неизвестными";
inline constexpr char variantsKindInconsistent[] = "несовместная система";
inline constexpr char variantsKindRank[] = "матрица заданного ранга";
inline constexpr char variantsKindInverse[] = "обратная матрица";
inline constexpr char variantsKindDeterminant[] = "определитель";
inline constexpr char variantsRows[] = "Строк";
// For a system the right side counts as a column, so three unknowns mean 4 here.
inline constexpr char variantsCols[] = "Столбцов (у системы с правой частью)";
inline constexpr char variantsRank[] = "Ранг";
// The number of unknowns less the rank: four unknowns at rank 2 leave two free. The right side,
// which variantsCols counts, is not an unknown.
inline constexpr char variantsFree[] = "Свободных неизвестных";
inline constexpr char variantsMaxEntry[] = "Наибольший элемент по модулю";
inline constexpr char variantsDenominators[] = "Наибольший знаменатель в шагах";
inline constexpr char variantsFractions[] = "ответы с простыми дробями";
inline constexpr char variantsMethod[] = "Метод в шагах";
inline constexpr char variantsPivot[] = "Ведущий элемент";
inline constexpr char variantsFullSolution[] = "ответы с полным решением";
inline constexpr char variantsCount[] = "Вариантов";
inline constexpr char variantsSeed[] = "Начальное число";
// The neuter form agrees with "число" in variantsSeed, so the two have to be reworded together.
inline constexpr char variantsNewSeed[] = "Другое";
inline constexpr char variantsMake[] = "Составить";
inline constexpr char variantsProblems[] = "задания";
inline constexpr char variantsKey[] = "ответы";
inline constexpr char variantsClose[] = "Закрыть";
// %1: how many variants were made.
inline constexpr char variantsMade[] = "вариантов: %1, каждый проверен приведением";
// The check of a worked chain ("Проверить решение").
inline constexpr char checkCaption[] = "Проверить решение";
// The doubled backslashes are C++ escapes; the user sees \sim and \xrightarrow. The text also
// shows the grammar a chain may use, so it has to keep pace with what the check can read.
inline constexpr char checkPlaceholder[] =
    "Вставьте цепочку матриц: строки ячеек через пробел, табуляцию или «;», «|» перед "
    "столбцом правых частей; между матрицами пустая строка, «~» или «→»; перед матрицей "
    "можно записать преобразования («> R2 - 3R1», «R1 <-> R2», «R3 * 1/2»). Сохранённый "
    "отчёт и LaTeX (pmatrix, bmatrix, array, \\sim, \\xrightarrow{...}) тоже подходят.";
inline constexpr char checkOpenFile[] = "Открыть файл…";
inline constexpr char checkRun[] = "Проверить";
inline constexpr char checkCancel[] = "Отмена";
inline constexpr char checkOpenPractice[] = "Открыть в «Решаю сам»";
inline constexpr char checkClose[] = "Закрыть";
inline constexpr char checkMatrix[] = "матрица %1";
// For input with more than one chain, where the matrix number alone would be ambiguous: the third
// matrix of the second chain is "цепочка 2, матрица 3".
inline constexpr char checkChainMatrix[] = "цепочка %1, матрица %2";
inline constexpr char checkAllRight[] = "Все шаги верны";
inline constexpr char checkFirstWrong[] = "Первая ошибка: шаг %1";
inline constexpr char checkCancelled[] = "Отменено";
// A step lies between two neighbouring matrices, so n matrices give n - 1 steps and a single one
// leaves none to judge. It is a case of its own, so that it is not reported as checkAllRight.
inline constexpr char checkOneMatrix[] = "В цепочке одна матрица: проверять нечего";
inline constexpr char checkEmpty[] = "Нет ни одной матрицы";
inline constexpr char checkNotShown[] = "матрица не показана: цепочка слишком велика";
inline constexpr char checkShouldBe[] = "должно быть %1";
// Two filters in one string: Qt splits them at ";;" and offers the first one initially. The
// filters above hold one entry per constant and have to be joined that way by the caller.
inline constexpr char checkFileFilter[] = "Текст и LaTeX (*.txt *.tex *.csv);;Все файлы (*)";
// What a screen reader tells of the check's parts.
inline constexpr char checkDescription[] =
    "проверка по шагам цепочки матриц, решённой вручную: первая ошибка и верное значение";
inline constexpr char checkTextName[] = "Цепочка матриц";
// Ctrl+Tab has to be told because a tab is one of the separators between cells, so the plain key
// is needed for typing in the text.
inline constexpr char checkTextDescription[] =
    "матрицы решения, между ними пустая строка; перед матрицей можно записать "
    "преобразования; Ctrl+Tab — к кнопкам";
inline constexpr char checkOpenFileTip[] = "прочитать цепочку из текстового файла или LaTeX";
inline constexpr char checkRunTip[] = "проверить каждый шаг цепочки";
inline constexpr char checkCancelTip[] = "прервать проверку";
inline constexpr char checkOpenPracticeTip[] =
    "продолжить решение в «Решаю сам» с последней верной матрицы";
inline constexpr char checkCloseTip[] = "закрыть окно проверки";
inline constexpr char checkProgressName[] = "Ход проверки";
inline constexpr char checkProgressDescription[] = "какая часть цепочки уже проверена";
inline constexpr char checkVerdictsName[] = "Шаги и оценки";
inline constexpr char checkVerdictsDescription[] =
    "каждая матрица цепочки и оценка шага, который к ней привёл";
inline constexpr char checkMatrixName[] = "Матрица шага";
inline constexpr char checkMatrixDescription[] =
    "матрица выбранного шага; неверные ячейки выделены цветом и жирным шрифтом, верное значение — "
    "в подсказке";
inline constexpr char checkStatusDescription[] = "итог проверки";
// A wrong cell's accessible description; %1: the right value.
inline constexpr char checkWrongCell[] = "неверно, должно быть %1";
inline constexpr char variantsCaption[] = "Варианты для контрольной…";
inline constexpr char variantsHint[] =
    "составить варианты задания для контрольной с ответами, в PDF и LaTeX";
// The same words as checkCaption with an ellipsis, the usual sign that a menu item opens a window.
// It is the single character …, not three dots, and the byte check tells them apart.
inline constexpr char checkSolutionCaption[] = "Проверить решение…";
inline constexpr char checkSolutionHint[] =
    "проверить по шагам цепочку матриц, решённую вручную, и найти первую ошибку";

} // namespace korvalen::ui::texts

// The practice panel: the student's own row operations.
namespace korvalen::ui::texts::practice {
// The menu item, the toolbar button and the dock.
inline constexpr char caption[] = "Решаю сам";
inline constexpr char hint[] = "решать самому: свои преобразования строк, каждое проверено";
inline constexpr char dockTitle[] = "Решаю сам";
// Worded like the did... names above, as a noun for a step. toGridTip promises that the transfer
// can be undone in the grid, and there this name can stand inside undoWhat.
inline constexpr char toGridDone[] = "перенос из «Решаю сам»";
// A comma followed by a blank parts two operations, while a comma inside a number is the decimal
// sign: "R3 * 0,5" is one operation, "R2 - 2R1, R3 + R1" are two.
inline constexpr char operationPlaceholder[] =
    "R2 - 3R1,  R1 <-> R2,  R3 * 1/2,  II - 3·I,  (2) - 3(1)";
// The line on 2R2 − 3R1 fixes an order. With R1 = (2, 1) and R2 = (3, 5), doubling first gives (6,
// 10) and then (0, 7); adding −3·R1 before doubling would give (-6, 4).
inline constexpr char operationTip[] =
    "Элементарное преобразование строк, Enter — выполнить.\n"
    "Прибавить кратное строки: R2 - 3R1, R2 + -3*R1, R2 → R2 − 3·R1, R2 := R2 - 3 R1, R2 += -3R1, "
    "II − 3·I, (2) - 3(1)\n"
    "Поменять строки местами: R1 <-> R2, R1 ↔ R2, I ↔ II, (1) <-> (2)\n"
    "Умножить строку: R3 * 1/2, R3 *= 1/2, 1/2 R3, R3 / 2, ½·R3, -R3\n"
    "R2 → 2R2 − 3R1: сначала умножить R2 на 2, затем прибавить −3·R1.\n"
    "Несколько преобразований одного шага — через запятую и пробел: R2 - 2R1, R3 + R1";
inline constexpr char factorPlaceholder[] = "множитель";
// With one row selected, a click on a cell holding 4 gives the factor 1/4. With two, a 3 in the
// current row above or below a 2 in the other gives -3/2, since 3 - 3/2·2 = 0. No such factor
// exists when the divisor is zero.
inline constexpr char factorTip[] =
    "число для кнопок «Умножить» и «Прибавить»: 3, -1/2, 0,5; щелчок по ячейке "
    "подставляет множитель, который делает её единицей (выделена одна строка) или нулём "
    "(выделены две: к текущей прибавляется другая)";
// Buttons: no Alt letter of the menu bar's (Ф П Р В О С).
inline constexpr char exchangeButton[] = "Поменять &местами";
inline constexpr char exchangeTip[] = "поменять местами две выделенные строки";
// The & marks the Alt letter and is not displayed. Together the six marked buttons use м, у, а, к,
// е and ё, so none of them clashes with another or with the menu bar.
inline constexpr char scaleButton[] = "&Умножить";
inline constexpr char scaleTip[] = "умножить текущую строку на множитель";
// The mark sits inside the word because П already belongs to the menu bar; moving it to the first
// letter would make Alt+П ambiguous.
inline constexpr char addButton[] = "Приб&авить";
// The current row is the one that changes and the other selected row is the source: with R2
// current, R1 selected and the factor -3, the operation is R2 - 3R1.
inline constexpr char addTip[] =
    "к текущей строке прибавить другую выделенную строку, умноженную на множитель";
inline constexpr char hintButton[] = "Подсказ&ка";
inline constexpr char hintTip[] = "какое преобразование сделала бы программа";
inline constexpr char solutionButton[] = "Показать р&ешение";
inline constexpr char solutionTip[] = "дописать в отчёт решение программы от текущей матрицы";
// ё and е are different keys on a Russian keyboard, so this button and solutionButton do not share
// a letter; writing the word with е would make them collide.
inline constexpr char toReportButton[] = "В отч&ёт";
inline constexpr char toReportTip[] = "дописать мой ход решения в окно результата";
// This caption and the two after it have no &, so these buttons have no Alt letter.
inline constexpr char copyButton[] = "Копировать мой ход решения";
inline constexpr char toGridButton[] = "Перенести в сетку";
inline constexpr char restartButton[] = "Начать заново с сетки";
// The panel goes on working from the matrix it started with and does not follow later edits of the
// grid; restartButton names the way to take the new one.
inline constexpr char gridChanged[] =
    "Сетка изменилась; здесь — матрица, с которой начато решение.";
// %1: the operation's number, %2: the character, %3: the reason.
inline constexpr char errorAt[] = "операция %1, позиция %2: %3";
inline constexpr char hintIs[] = "Подсказка: %1";
// The prefix is written out again and not built from hintIs, so a change of its wording has to be
// made in both places.
inline constexpr char noHint[] = "Подсказка: матрица уже в главном ступенчатом виде";
// Exchanging and adding involve two rows, multiplying just one, hence the separate request below.
inline constexpr char selectTwoRows[] = "выделите две строки";
inline constexpr char selectOneRow[] = "выделите строку";
inline constexpr char noStart[] = "нет матрицы: начните с сетки";
// What a screen reader tells of the panel's parts, and says of its verdicts.
inline constexpr char panelName[] = "Панель «Решаю сам»";
inline constexpr char panelDescription[] =
    "собственное приведение матрицы: преобразования строк, каждое выполняется точно и "
    "проверяется";
inline constexpr char gridNoteDescription[] = "сетка изменилась после начала решения";
inline constexpr char restartTip[] = "начать решение заново с матрицы из сетки";
inline constexpr char tableName[] = "Текущая матрица";
inline constexpr char tableDescription[] =
    "матрица после последнего шага; строки выделяются для кнопок преобразований";
inline constexpr char operationName[] = "Преобразование строк";
// The examples repeat the notation of operationPlaceholder for listeners who do not see it, so
// they must remain input that the field accepts.
inline constexpr char operationDescription[] =
    "запишите преобразование, например R2 - 3R1, R1 <-> R2 или R3 * 1/2, и нажмите Enter";
inline constexpr char errorDescription[] = "почему преобразование не выполнено";
inline constexpr char factorName[] = "Множитель";
inline constexpr char verdictDescription[] = "где решение сейчас: ступенчатый вид или нет";
inline constexpr char warningsDescription[] = "замечания к последнему шагу";
inline constexpr char hintDescription[] = "подсказка: следующее преобразование программы";
inline constexpr char copyTip[] = "скопировать мой ход решения в буфер обмена";
// The transfer is taken back with the grid's own undo, not with the panel's undo of steps, whose
// announcement is undoAnnounced.
inline constexpr char toGridTip[] = "записать текущую матрицу в сетку (отменяется в сетке)";
inline constexpr char historyName[] = "Ход решения";
inline constexpr char historyDescription[] =
    "все матрицы решения, перед каждой — выполненные преобразования";
// %1: the step in words, %2: where the student stands.
inline constexpr char stepAnnounced[] = "Выполнено: %1. %2";
// The position of the student is %1 here but %2 in stepAnnounced, because an undone step is not
// named; code shared between the two must not pass its values in the same order.
inline constexpr char undoAnnounced[] = "Шаг отменён. %1";
} // namespace korvalen::ui::texts::practice

// The view's sizes and the manual.
namespace korvalen::ui::texts {
inline constexpr char zoomInCaption[] = "Крупнее";
inline constexpr char zoomInHint[] = "крупнее шрифт сетки, результата и панелей";
inline constexpr char zoomOutCaption[] = "Мельче";
inline constexpr char zoomOutHint[] = "мельче шрифт сетки, результата и панелей";
inline constexpr char zoomResetCaption[] = "Обычный размер";
inline constexpr char zoomResetHint[] = "обычный размер шрифта";
inline constexpr char projectorCaption[] = "Крупный шрифт для проектора";
inline constexpr char projectorHint[] = "очень крупный шрифт: для показа на проекторе";
// A name of its own, since helpCaption already stands for the short box of input examples.
inline constexpr char manualCaption[] = "Руководство";
inline constexpr char manualHint[] = "руководство пользователя";
} // namespace korvalen::ui::texts
