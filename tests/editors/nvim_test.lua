-- Neovim's own client, headless, with editors/nvim/kbc-lsp.lua: the
-- diagnostic of an error at its line, then hover, definition,
-- references, completion and rename on the corrected source. Writes one
-- line per failed check to the file KBC_RESULT names, and nothing when all
-- pass.
local client = dofile(os.getenv('KBC_EDITOR_TESTS') .. '/nvim_client.lua')
local check, request, finish = client.check, client.request, client.finish

vim.cmd('edit ' .. os.getenv('KBC_SOURCE'))
check('file type', 'kb', vim.bo.filetype)
check('file format', 'dos', vim.bo.fileformat)
local ready = vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 50)
check('diagnostics arrived', true, ready)
local diagnostics = vim.diagnostic.get(0)
if #diagnostics > 0 then
  check('diagnostic line', 3, diagnostics[1].lnum)
  check('diagnostic column', 10, diagnostics[1].col)
  check('diagnostic message', 'Vyrok C nebyl deklarovan', diagnostics[1].message)
  check('diagnostic severity', vim.diagnostic.severity.ERROR, diagnostics[1].severity)
end

-- Declare C before the rule: the error goes.
vim.api.nvim_buf_set_lines(0, 3, 3, false, { 'C := Vezmi destnik' })
local cleared = vim.wait(10000, function() return #vim.diagnostic.get(0) == 0 end, 50)
check('diagnostics cleared', true, cleared)

local hover = request('textDocument/hover', { position = { line = 4, character = 0 } })
check('hover', 'Vyrok c. 1 v bazi: A', hover and vim.split(hover.contents.value, '\n')[1])
local definition = request('textDocument/definition', { position = { line = 4, character = 5 } })
check('definition line', 2, definition and definition.range.start.line)
local references = request('textDocument/references',
  { position = { line = 1, character = 0 }, context = { includeDeclaration = true } })
check('references', 2, references and #references)
check('second reference line', 4, references and references[2] and references[2].range.start.line)
local completion = request('textDocument/completion', { position = { line = 4, character = 10 } })
local labels = {}
for _, item in ipairs(completion or {}) do table.insert(labels, item.label) end
check('completion', 'A B C', table.concat(labels, ' '))
local rename = request('textDocument/rename', { position = { line = 4, character = 0 }, newName = 'Prsi' })
local edits = rename and rename.changes and rename.changes[vim.uri_from_bufnr(0)]
check('rename edits', 2, edits and #edits)
local _, refused = request('textDocument/rename', { position = { line = 4, character = 0 }, newName = 'B' })
check('rename refused', true, refused ~= nil and refused.message:find('stejne jmeno') ~= nil)
finish()
