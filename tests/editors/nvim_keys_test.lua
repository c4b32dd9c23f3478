-- Neovim's own client, headless, with editors/nvim/kbc-lsp.lua: the keys
-- a user presses, as the set-up leaves them in Neovim 0.7 and as later
-- versions have them by default: K shows the hover, <C-]> jumps to the
-- declaration, <C-x><C-o> completes the name being written; and the
-- rename, which the server prepares.
local client = dofile(os.getenv('KBC_EDITOR_TESTS') .. '/nvim_client.lua')
local check, finish = client.check, client.finish

vim.cmd('edit ' .. os.getenv('KBC_SOURCE'))
local attached = vim.wait(10000, function() return #vim.lsp.buf_get_clients(0) > 0 end, 50)
check('client attached', true, attached)
vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 50)

-- The floating window open, if one is.
local function float()
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= '' then return window end
  end
end

-- K on the A of the rule.
vim.api.nvim_win_set_cursor(0, { 6, 0 })
-- Without the set-up, K runs 'keywordprg' (man) and fails.
check('K runs', true, (pcall(vim.cmd, 'normal K')))
vim.wait(10000, function() return float() ~= nil end, 50)
local window = float()
local hover = window and vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, 1, false)[1]
check('K shows the hover', 'Vyrok c. 1 v bazi: A', hover)
if window then vim.api.nvim_win_close(window, true) end

-- <C-]> on the B of the rule.
vim.api.nvim_win_set_cursor(0, { 6, 5 })
check('<C-]> runs', true, (pcall(vim.cmd, 'execute "normal \\<C-]>"')))
local cursor = vim.api.nvim_win_get_cursor(0)
check('<C-]> lands on the declaration', '5 0', cursor[1] .. ' ' .. cursor[2])

-- A rename asks first: where no name stands it is refused at once, and on
-- a name the prompt offers the name as written.
local notified, offered
vim.notify = function(message) notified = message end
vim.ui.input = function(opts) offered = opts.default end
vim.api.nvim_win_set_cursor(0, { 1, 0 })
vim.lsp.buf.rename()
vim.wait(10000, function() return notified ~= nil or offered ~= nil end, 50)
check('rename where no name stands', 'nothing to rename', notified)
notified, offered = nil, nil
vim.api.nvim_win_set_cursor(0, { 6, 12 })
vim.lsp.buf.rename()
vim.wait(10000, function() return notified ~= nil or offered ~= nil end, 50)
check('rename of a name', 'Bolest', offered)

-- A new line below the rule: "Bo" completed with the names declared
-- above it, not with the line's own "Bo".
-- Insert mode is left once the items are there, or after 10 seconds.
local completed
local ticks = 0
vim.fn.timer_start(50, function(timer)
  ticks = ticks + 1
  local items = vim.fn.complete_info({ 'items' }).items
  if #items > 0 then
    completed = {}
    for _, item in ipairs(items) do table.insert(completed, item.word) end
  end
  if completed or ticks == 200 then
    vim.fn.timer_stop(timer)
    vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('<C-e><Esc>', true, false, true), 'n', false)
  end
end, { ['repeat'] = -1 })
vim.api.nvim_win_set_cursor(0, { 6, 0 })
vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('oBo<C-x><C-o>', true, false, true), 'nx!', false)
check('<C-x><C-o> completes', 'Bolest Boura', completed and table.concat(completed, ' '))
finish()
