-- Neovim's own client, headless, with editors/nvim/kbc-lsp.lua, on the
-- files of format_sources.sh: each diagnostic is kbc's, at the line where
-- Neovim shows kbc's line; a rename in the file with a lone CR edits the
-- names meant. Writes one line per failed check to the file KBC_RESULT
-- names, and nothing when all pass.
local client = dofile(os.getenv('KBC_EDITOR_TESTS') .. '/nvim_client.lua')
local check, request, finish = client.check, client.request, client.finish

local work = os.getenv('KBC_WORK')

-- The diagnostic with `message` in the current buffer, once it stands on
-- line `lnum`: the server publishes again once told the buffer's format.
-- After 10 s, where it stands then.
local function diagnostic(message, lnum)
  local found
  vim.wait(10000, function()
    found = nil
    for _, d in ipairs(vim.diagnostic.get(0)) do
      if d.message == message then found = d end
    end
    return found ~= nil and found.lnum == lnum
  end, 50)
  return found
end

local function errors()
  return #vim.diagnostic.get(0, { severity = vim.diagnostic.severity.ERROR })
end

-- A lone CR: Neovim (fileformat=dos) shows "A" and a CR as line 2, kbc's
-- line 5 as line 4.
vim.cmd('edit ' .. work .. '/lonecr.kb')
check('lone CR: file format', 'dos', vim.bo.fileformat)
check('lone CR: line 2', 'A\r', vim.api.nvim_buf_get_lines(0, 1, 2, false)[1])
local d = diagnostic('Vyrok C nebyl deklarovan', 3)
check('lone CR: diagnostic line', 3, d and d.lnum)
check('lone CR: diagnostic column', 5, d and d.col)
vim.api.nvim_buf_set_lines(0, 3, 3, false, { 'C' })
vim.wait(10000, function() return errors() == 0 end, 50)
check('lone CR: error cleared', 0, errors())
local rename, refused = request('textDocument/rename', { position = { line = 1, character = 0 }, newName = 'Z' })
check('lone CR: rename accepted', nil, refused)
if rename then vim.lsp.util.apply_workspace_edit(rename, 'utf-16') end
check('lone CR: renamed lines', 'Z\r|B|C|Z => C (3)', table.concat(vim.api.nvim_buf_get_lines(0, 1, -1, false), '|'))
vim.cmd('write')

-- cp1250: kbc's error on line 7, not a false one on the group line.
vim.cmd('edit ++enc=cp1250 ' .. work .. '/cp1250.kb')
check('cp1250: file encoding', 'cp1250', vim.bo.fileencoding)
d = diagnostic('Vyrok CHRIPKA nebyl deklarovan', 6)
check('cp1250: diagnostic line', 6, d and d.lnum)
check('cp1250: kbc\'s error alone', 1, #vim.diagnostic.get(0))

-- A byte-order mark: kbc fails on line 1, and so does the buffer.
vim.cmd('edit ' .. work .. '/bom.kb')
check('byte-order mark: bomb', true, vim.bo.bomb)
d = diagnostic('Neznamy znak ve jmenu vyroku\u{feff}', 0)
check('byte-order mark: diagnostic line', 0, d and d.lnum)
check('byte-order mark: kbc\'s error alone', 1, #vim.diagnostic.get(0))
finish()
