-- Starts kbc-lsp for every buffer of file type kb (*.kb). Put this file
-- where Neovim reads plugins, e.g. ~/.config/nvim/plugin/kbc-lsp.lua, or
-- copy its body into init.lua. The runtime files for the file type come
-- from editors/vim (ftdetect, ftplugin, syntax).

-- How the buffer's file is written, which the server compiles as kbc
-- compiles the file: Neovim sends the buffer's lines joined by the line
-- end of 'fileformat', and writes them in 'fileencoding', after a
-- byte-order mark when 'bomb' is set (docs/editors.md).
local line_ends = { dos = 'crlf', unix = 'lf', mac = 'cr' }

local function tell_buffer_format(client, bufnr)
  if not vim.api.nvim_buf_is_loaded(bufnr) then return end
  local line_end = line_ends[vim.bo[bufnr].fileformat] or 'lf'
  local encoding = vim.bo[bufnr].fileencoding
  if encoding == '' then encoding = vim.o.encoding end
  client.notify('kbc/bufferFormat', {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    lineEnd = line_end,
    fileLineEnd = line_end,
    encoding = encoding,
    bom = vim.bo[bufnr].bomb,
  })
end

-- What later versions of Neovim set on attaching a client, set here for
-- those before them (Debian 12 has 0.7): 0.8 sets 'omnifunc' (completion
-- with <C-x><C-o>) and 'tagfunc' (<C-]> jumps to the definition), 0.10
-- maps K to the hover. Each for the buffer alone, and only where the user
-- has not set it.
local function set_client_defaults(bufnr)
  if vim.fn.has('nvim-0.8') == 0 then
    if vim.bo[bufnr].omnifunc == '' then vim.bo[bufnr].omnifunc = 'v:lua.vim.lsp.omnifunc' end
    if vim.bo[bufnr].tagfunc == '' then vim.bo[bufnr].tagfunc = 'v:lua.vim.lsp.tagfunc' end
  end
  if vim.fn.has('nvim-0.10') == 0 and vim.fn.maparg('K', 'n') == '' then
    vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = bufnr, desc = 'kbc-lsp: hover' })
  end
end

local function on_attach(client, bufnr)
  tell_buffer_format(client, bufnr)
  set_client_defaults(bufnr)
  -- Told again whenever the format may have changed: a :set, a write, a
  -- read with ++enc or ++ff.
  local group = vim.api.nvim_create_augroup('kbc-lsp-format-' .. bufnr, { clear = true })
  vim.api.nvim_create_autocmd({ 'BufWritePost', 'BufReadPost' }, {
    group = group,
    buffer = bufnr,
    callback = function() tell_buffer_format(client, bufnr) end,
  })
  vim.api.nvim_create_autocmd('OptionSet', {
    group = group,
    pattern = { 'fileformat', 'fileencoding', 'bomb' },
    callback = function()
      if vim.api.nvim_get_current_buf() == bufnr then tell_buffer_format(client, bufnr) end
    end,
  })
end

vim.api.nvim_create_autocmd('FileType', {
  pattern = 'kb',
  callback = function(args)
    local config = {
      name = 'kbc-lsp',
      cmd = { 'kbc-lsp' },
      root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h'),
      on_attach = on_attach,
    }
    if vim.lsp.start then
      -- Neovim 0.8 and later: one client per root directory, reused.
      vim.lsp.start(config, { bufnr = args.buf })
    else
      -- Neovim 0.7 (Debian 12): start a client and attach it.
      local client = vim.lsp.start_client(config)
      if client then vim.lsp.buf_attach_client(args.buf, client) end
    end
  end,
})
